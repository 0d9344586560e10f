#pragma once
#include <windows.h>

// The window that had the focus when the program started; preview hands the focus back to it.
extern HWND InitialForeground;
