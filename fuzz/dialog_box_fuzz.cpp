// DialogBoxIndirectParamA on any bytes, over Qt's offscreen platform. The
// input lies in a GlobalAlloc block of exactly its size, which bounds the
// read. The call fails with -1 exactly when the reader refuses the bytes or
// the template names what the layer cannot make; otherwise the procedure
// reads every control and ends the dialog in WM_INITDIALOG, so each input
// returns at once and leaves no window behind.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/linux/dialog_template.h"
#include "platform/winapi.h"

namespace {

constexpr INT_PTR ENDED_IN_INIT = 0x4E44;
bool SawInit = false;

INT_PTR CALLBACK EndAtOnce(HWND dialog, UINT message, WPARAM, LPARAM)
{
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
    const INT_PTR result = DialogBoxIndirectParamA(GetModuleHandleA(nullptr), static_cast<LPCDLGTEMPLATEA>(block),
                                                   nullptr, EndAtOnce, 0);
    GlobalFree(block);
    const bool opened = result == ENDED_IN_INIT && SawInit;
    const bool refused = result == -1 && !SawInit;
    if (!(opened || refused) || (opened && !readable) || FindWindowA(nullptr, nullptr) != nullptr) {
        std::abort();
    }
    return 0;
}
