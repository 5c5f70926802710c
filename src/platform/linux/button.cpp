// The "Button" class: push buttons over QPushButton.
#include <QPushButton>

#include "platform/linux/user_internal.h"

namespace {

struct ButtonRecord : ClassRecord {
    bool pushed = false;
};

ButtonRecord& ButtonOf(WindowRecord* button)
{
    return *static_cast<ButtonRecord*>(button->classData.get());
}

QPushButton* ButtonWidget(WindowRecord* button)
{
    return static_cast<QPushButton*>(button->widget);
}

}  // namespace

QWidget* CreateButtonWidget(WindowRecord* button, QWidget* parent)
{
    button->classData = std::make_unique<ButtonRecord>();
    auto* widget = new QPushButton(button->text, parent);
    widget->setAutoDefault(false);
    widget->setDefault((button->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
    const HWND handle = button->handle;
    QObject::connect(widget, &QPushButton::clicked, [handle] {
        WindowRecord* live = LiveWindow(handle);
        if (live != nullptr && !TearingDown()) {
            NotifyParent(live, BN_CLICKED);
        }
    });
    return widget;
}

void SetButtonDefaultLook(WindowRecord* button, bool isDefault)
{
    const DWORD type = isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    if ((button->style & BS_TYPEMASK) != type) {
        button->style = (button->style & ~DWORD(BS_TYPEMASK)) | type;
        ButtonWidget(button)->setDefault(isDefault);
    }
}

LRESULT ButtonProc(WindowRecord* button, UINT message, WPARAM wParam, LPARAM lParam)
{
    QPushButton* widget = ButtonWidget(button);
    ButtonRecord& state = ButtonOf(button);
    LRESULT result = 0;
    if (DefControlMessage(button, message, wParam, lParam, button->text, &result)) {
        return result;
    }
    const HWND handle = button->handle;
    const bool enabled = (button->style & WS_DISABLED) == 0;
    switch (message) {
    case WM_SETTEXT:
        button->text = FromAnsi(reinterpret_cast<const char*>(lParam));
        widget->setText(button->text);
        return TRUE;
    case BM_CLICK:
        if (enabled) {
            ButtonProc(button, WM_LBUTTONDOWN, 0, 0);
            if (LiveWindow(handle) != nullptr) ButtonProc(button, WM_LBUTTONUP, 0, 0);
        }
        return 0;
    case WM_LBUTTONDOWN:
        ChangeFocus(TopLevelOf(button), button, FocusBy::Program);
        state.pushed = true;
        widget->setDown(true);
        return 0;
    case WM_LBUTTONUP: {
        if (!state.pushed) return 0;
        state.pushed = false;
        widget->setDown(false);
        const QPoint at(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        if (widget->rect().contains(at)) NotifyParent(button, BN_CLICKED);
        return 0;
    }
    case WM_KEYDOWN:
        if (wParam == VK_SPACE && enabled) {
            state.pushed = true;
            widget->setDown(true);
        }
        return 0;
    case WM_KEYUP:
        if (wParam == VK_SPACE && state.pushed) {
            state.pushed = false;
            widget->setDown(false);
            NotifyParent(button, BN_CLICKED);
        }
        return 0;
    case BM_GETSTATE: {
        WindowRecord* top = TopLevelOf(button);
        return (state.pushed || widget->isDown() ? BST_PUSHED : 0) | (DialogOf(top).focus == handle ? BST_FOCUS : 0);
    }
    case BM_SETSTATE:
        state.pushed = wParam != 0;
        widget->setDown(state.pushed);
        return 0;
    default:
        return 0;
    }
}
