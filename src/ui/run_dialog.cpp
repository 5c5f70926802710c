// RunDialog: the template lives in its own block only while the dialog runs.
#include "ui/dialog.h"

int32_t RunDialog()
{
    InitCommonControls();
    HGLOBAL block = GlobalAlloc(GMEM_ZEROINIT, TEMPLATE_BLOCK_SIZE);
    if (block == nullptr) {
        return -1;  // no template, no dialog
    }
    WriteDialogTemplate(static_cast<BYTE*>(block));
    const INT_PTR result = DialogBoxIndirectParamA(hInstance, static_cast<LPCDLGTEMPLATEA>(block),
                                                   nullptr, DialogProc, 0);
    GlobalFree(block);
    return static_cast<int32_t>(result);
}
