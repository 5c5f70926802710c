// Process entry: the dialog's result is the exit code.
#include "ui/dialog.h"

int main()
{
    hInstance = GetModuleHandleA(nullptr);
    const int32_t result = RunDialog();
    ExitProcess(static_cast<UINT>(result));
}
