// DialogProc only dispatches; one small handler per message.
#include "commands/commands.h"
#include "ui/dialog.h"

HINSTANCE hInstance;
HWND hDialog;
HWND hStatus;
HWND hOutput;
// Right edges of the status parts in client pixels; -1 runs to the edge.
const int32_t StatusParts[STATUS_PART_COUNT] = {100, 200, 300, 400, -1};

namespace {

BOOL OnInitDialog(HWND window)
{
    hDialog = window;
    HICON icon = LoadIconA(nullptr, IDI_INFORMATION);
    SendMessageA(hDialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    SetWindowTextA(hDialog, DIALOG_TITLE);
    hStatus = GetDlgItem(hDialog, IDC_STATUS);
    SendMessageA(hStatus, SB_SETPARTS, STATUS_PART_COUNT, reinterpret_cast<LPARAM>(StatusParts));
    hOutput = GetDlgItem(hDialog, IDC_OUTPUT);
    SendMessageA(hOutput, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(ANSI_FIXED_FONT)), TRUE);
    return TRUE;  // the system focuses the first tab stop, "Test quicksort"
}

// The whole wParam is compared: a notification code other than 0 matches nothing.
void OnCommand(HWND window, WPARAM wParam)
{
    if (wParam == IDC_TEST_QUICKSORT) {
        TestQuickSort();
    } else if (wParam == IDC_TIME_QUICKSORT) {
        TimeQuickSort();
    } else if (wParam == IDC_TIME_QISORT) {
        TimeQiSort();
    } else if (wParam == IDC_TEST4) {
        Test4();
    } else if (wParam == IDC_TEST5) {
        Test5();
    } else if (wParam == IDC_RESET) {
        Reset();
    } else if (wParam == IDCANCEL) {
        EndDialog(window, 0);
    }
}

// An etched frame around the working area, ending just above the status bar.
void PaintFrame(HWND window, HDC hdc)
{
    RECT frame;
    GetClientRect(window, &frame);
    RECT bar = {0, 0, 0, 0};
    GetWindowRect(hStatus, &bar);
    frame.bottom -= bar.bottom - bar.top;
    DrawEdge(hdc, &frame, EDGE_ETCHED, BF_RECT);
}

void OnPaint(HWND window)
{
    PAINTSTRUCT paint;
    HDC hdc = BeginPaint(window, &paint);
    PaintFrame(window, hdc);
    EndPaint(window, &paint);
}

}  // namespace

INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM /*lParam*/)
{
    switch (message) {
    case WM_INITDIALOG:
        return OnInitDialog(window);
    case WM_COMMAND:
        OnCommand(window, wParam);
        return 0;
    case WM_PAINT:
        OnPaint(window);
        return 0;
    case WM_CLOSE:
        EndDialog(window, 0);
        return 0;
    default:
        return 0;
    }
}
