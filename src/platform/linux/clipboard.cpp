// The clipboard over Qt's: text only (CF_TEXT), which is what an edit pastes.
#include <QApplication>
#include <QClipboard>

#include <cstring>
#include <string>

#include "platform/linux/kernel_internal.h"
#include "platform/linux/user_internal.h"

namespace {

bool ClipboardOpen = false;

}  // namespace

BOOL OpenClipboard(HWND owner)
{
    if (ClipboardOpen || (owner != nullptr && LiveWindow(owner) == nullptr) || EnsureApp() == nullptr) {
        return FALSE;
    }
    ClipboardOpen = true;
    return TRUE;
}

BOOL EmptyClipboard(void)
{
    if (!ClipboardOpen) {
        return FALSE;
    }
    QGuiApplication::clipboard()->clear();
    return TRUE;
}

// The block becomes the system's, as on the platform: its text moves into
// Qt's clipboard and the block is released here.
HANDLE SetClipboardData(UINT format, HANDLE memory)
{
    size_t size = 0;
    if (!ClipboardOpen || format != CF_TEXT || memory == nullptr) {
        return nullptr;
    }
    const char* bytes = static_cast<const char*>(GlobalLock(memory));
    const bool readable = bytes != nullptr && QsGlobalBytesAvailable(bytes, &size);
    const std::string text = readable ? std::string(bytes, strnlen(bytes, size)) : std::string();
    GlobalUnlock(memory);
    if (!readable) {
        return nullptr;
    }
    QGuiApplication::clipboard()->setText(FromAnsi(text.c_str()));
    GlobalFree(memory);
    return memory;
}

BOOL CloseClipboard(void)
{
    if (!ClipboardOpen) {
        return FALSE;
    }
    ClipboardOpen = false;
    return TRUE;
}
