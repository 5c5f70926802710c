// What a window shows and where, read back through the Windows API alone.
#pragma once

#include <string>

#include "platform/winapi.h"

std::string WindowText(HWND window);
std::string ClassName(HWND window);
std::string StatusText(HWND bar, int part);
// A child's window rectangle in its dialog's client coordinates.
RECT ClientRectOfChild(HWND dialog, HWND child);
