// The dialog shell: the in-memory template, RunDialog and DialogProc, and the
// handles through which the commands' output operations reach the controls.
#pragma once

#include <cstdint>

#include "platform/winapi.h"

constexpr int32_t IDC_STATUS = 110;
constexpr int32_t IDC_OUTPUT = 111;

constexpr int32_t TEMPLATE_BLOCK_SIZE = 1024;
constexpr int32_t STATUS_PART_COUNT = 5;

extern HINSTANCE hInstance;
extern HWND hDialog;
extern HWND hStatus;
extern HWND hOutput;
extern const int32_t StatusParts[STATUS_PART_COUNT];

// Writes the dialog template into a zero-filled block of TEMPLATE_BLOCK_SIZE
// bytes; returns the number of bytes the template occupies.
int32_t WriteDialogTemplate(BYTE* block);

// Writes text as the template's UTF-16 string, NUL included, into the
// zero-filled block at `at`; returns where the next field starts.
BYTE* WriteTemplateString(BYTE* at, const char* text);

// Builds the template and runs the modal dialog; returns the dialog result,
// or -1 when the dialog cannot be made.
int32_t RunDialog();

INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
