#include "commands/output.h"
#include "ui/dialog.h"

// The commands' output operations, carried out on the dialog's controls.
// An empty text stands for "none": the control shows nothing.
void SetOutputText(const char* text)
{
    SetWindowTextA(hOutput, text != nullptr ? text : "");
}

void SetStatusPart(int32_t part, const char* text)
{
    // Drawing type 0: the default sunken border.
    SendMessageA(hStatus, SB_SETTEXTA, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(text != nullptr ? text : ""));
}

void SetCaption(const char* text)
{
    SetWindowTextA(GetActiveWindow(), text);
}

void ShowResult(const char* text, const char* caption)
{
    MessageBoxA(hDialog, text, caption, MB_OK);
}
