#pragma once
#include "demo/WindowSystem.h"

// The window system of the running program (the ANSI window functions, cross-process).
WindowSystem& SystemWindowSystem();
