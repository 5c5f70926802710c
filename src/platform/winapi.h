// The one place that knows which platform this is.
//
// On Windows the system's own headers serve. Elsewhere our layer declares
// and implements the subset of the Windows API that the program and its
// tests use, spelled and numbered as the platform documents it:
//   - kernel: module handle, process exit, GlobalAlloc/GlobalFree/GlobalLock,
//     GetACP and MultiByteToWideChar (Windows-1252), GetTickCount, process priority classes
//   - user: dialogs from in-memory templates, modal loop, messages, window
//     text, icons, painting, rectangles, message boxes, thread timers,
//     clipboard text
//   - gdi: stock fonts
//   - common controls: the status bar class and its messages
#pragma once

#if defined(_WIN32)
#include <windows.h>
#include <commctrl.h>
#elif defined(__linux__)
#include "platform/linux/winapi_linux.h"
#else
#error "qisort: no Windows API layer for this platform"
#endif
