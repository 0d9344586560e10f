#pragma once
#include <string>

#include "demo/WindowSystem.h"

// The window system of the running program (the ANSI window functions, cross-process).
WindowSystem& SystemWindowSystem();

// `path` with every short (8.3) name in it spelt out, as the system names a process's
// executable; `path` itself when it cannot be. A saver started by a short path has short
// folders, and the demo's path must compare equal all the same.
std::string LongPath(const std::string& path);
