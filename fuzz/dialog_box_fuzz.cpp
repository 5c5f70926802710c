// DialogBoxIndirectParamA on any bytes, over Qt's offscreen platform. The
// input lies in a GlobalAlloc block of exactly its size, which bounds the
// read. The call either fails with -1 before the procedure sees a message,
// or opens the dialog, which the procedure reads and ends in WM_INITDIALOG
// so that each input returns at once; it opens only templates the reader
// reads whole, and leaves no window behind either way.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/linux/dialog_template.h"
#include "platform/winapi.h"

namespace {

constexpr INT_PTR ENDED_IN_INIT = 0x4E44;
bool SawInit = false;
int ProcCalls = 0;

INT_PTR CALLBACK EndAtOnce(HWND dialog, UINT message, WPARAM, LPARAM)
{
    ++ProcCalls;
    if (message != WM_INITDIALOG) {
        return FALSE;
    }
    SawInit = true;
    char text[256];
    for (HWND c = GetWindow(dialog, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
        GetClassNameA(c, text, sizeof text);
        GetWindowTextA(c, text, sizeof text);
        GetDlgCtrlID(c);
    }
    GetWindowTextA(dialog, text, sizeof text);
    EndDialog(dialog, ENDED_IN_INIT);
    return FALSE;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    HGLOBAL block = GlobalAlloc(GMEM_FIXED, size);
    if (block == nullptr) {
        return 0;
    }
    if (size > 0) std::memcpy(block, data, size);
    DialogTemplate read;
    const bool readable = ReadDialogTemplate(data, size, &read);
    SawInit = false;
    ProcCalls = 0;
    const INT_PTR result = DialogBoxIndirectParamA(GetModuleHandleA(nullptr), static_cast<LPCDLGTEMPLATEA>(block),
                                                   nullptr, EndAtOnce, 0);
    GlobalFree(block);
    const bool opened = result == ENDED_IN_INIT && SawInit;
    const bool refused = result == -1 && ProcCalls == 0;
    if (!(opened || refused) || (opened && !readable) || FindWindowA(nullptr, nullptr) != nullptr) {
        std::abort();
    }
    return 0;
}
