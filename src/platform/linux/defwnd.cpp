// The default window procedure's share of every window's messages: text,
// font, the system keys and the Menu key, which the class procedures leave
// to it.
#include <QWidget>

#include "platform/linux/user_internal.h"

bool DefControlMessage(WindowRecord* window, UINT message, WPARAM wParam, LPARAM lParam, const QString& text,
                       LRESULT* result)
{
    switch (message) {
    case WM_GETTEXT:
        *result = CopyAnsi(ToAnsi(text), reinterpret_cast<char*>(lParam), static_cast<int>(wParam));
        return true;
    case WM_GETTEXTLENGTH:
        *result = static_cast<LRESULT>(ToAnsi(text).size());
        return true;
    case WM_SETFONT:
        window->font = reinterpret_cast<HFONT>(wParam);  // kept as given, drawn only if live
        window->widget->setFont(FontOf(window->font));
        if (lParam != 0) window->widget->update();
        *result = 0;
        return true;
    case WM_GETFONT:
        *result = reinterpret_cast<LRESULT>(window->font);
        return true;
    case WM_SYSKEYDOWN:
    case WM_SYSCHAR:
        *result = 0;
        return DefSystemKey(window, message, wParam, lParam);
    case WM_KEYUP:
        // The Menu key, pressed and released, asks for the context menu.
        if (wParam != VK_APPS) return false;
        DispatchToWindow(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window->handle), -1);
        *result = 0;
        return true;
    default:
        return false;
    }
}

bool DefSystemKey(WindowRecord* window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const bool altHeld = (HIWORD(lParam) & KF_ALTDOWN) != 0;
    WindowRecord* top = TopLevelOf(window);
    if (top == nullptr) {
        return false;
    }
    if (message == WM_SYSKEYDOWN && wParam == VK_F4 && altHeld) {
        QueueMessage(MSG{top->handle, WM_SYSCOMMAND, SC_CLOSE, 0, GetTickCount(), {0, 0}});
        return true;
    }
    if (message == WM_SYSCHAR && wParam == ' ' && altHeld) {
        DispatchToWindow(top, WM_SYSCOMMAND, SC_KEYMENU, ' ');
        return true;
    }
    // Shift+F10 asks for the window's context menu, from the keyboard (-1).
    if (message == WM_SYSKEYDOWN && wParam == VK_F10 && ShiftDown()) {
        DispatchToWindow(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window->handle), -1);
        return true;
    }
    return false;
}
