// The "Button" class: push buttons over QPushButton.
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyleOptionButton>
#include <QStylePainter>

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

// Qt's push button with the platform's focus cue: a dotted rectangle inside
// the button that holds its dialog's focus, from the start as after Tab,
// one pixel further in on a default button, whose frame is thicker.
class PlatformButton final : public QPushButton {
public:
    PlatformButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {}

protected:
    void paintEvent(QPaintEvent* event) override
    {
        PaintQtLook(event);
        WindowRecord* button = WindowForObject(this);
        if (button == nullptr || button->widget != this || !HoldsFocus(button)) {
            return;
        }
        const int inset = (button->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON ? 3 : 2;
        const int right = width() - 1 - inset;
        const int bottom = height() - 1 - inset;
        if (right <= inset || bottom <= inset) {
            return;
        }
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::ButtonText));
        // Every other pixel, on the pixels whose coordinates add up odd.
        auto dot = [&painter](int x, int y) {
            if ((x + y) % 2 != 0) painter.drawPoint(x, y);
        };
        for (int x = inset; x <= right; ++x) {
            dot(x, inset);
            dot(x, bottom);
        }
        for (int y = inset + 1; y < bottom; ++y) {
            dot(inset, y);
            dot(right, y);
        }
    }

private:
    // Qt's style paints a button's panel through an image the size of the
    // whole button: for one far larger than the screen that is gigabytes.
    // Such a panel is painted only over what can show of it and a little
    // beyond, so that its edges stay out of sight; the label and focus frame
    // keep their places in the whole button.
    void PaintQtLook(QPaintEvent* event)
    {
        const QScreen* shownOn = screen();
        const QSize screenSize = shownOn != nullptr ? shownOn->size() : QSize(4096, 4096);
        if (width() <= screenSize.width() && height() <= screenSize.height()) {
            QPushButton::paintEvent(event);
            return;
        }
        constexpr int BEYOND = 16;  // more than any style's bevel
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        QStyleOptionButton panel = option;
        panel.rect = visibleRegion().boundingRect().adjusted(-BEYOND, -BEYOND, BEYOND, BEYOND) & rect();
        painter.drawControl(QStyle::CE_PushButtonBevel, panel);
        QStyleOptionButton label = option;
        label.rect = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
        painter.drawControl(QStyle::CE_PushButtonLabel, label);
        if ((option.state & QStyle::State_HasFocus) != 0) {
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(option);
            focus.rect = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &option, this);
            painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
        }
    }

    static bool HoldsFocus(WindowRecord* button)
    {
        WindowRecord* top = TopLevelOf(button);
        return top != nullptr && top != button && top->windowClass == &DIALOG_CLASS &&
               DialogOf(top).focus == button->handle;
    }
};

}  // namespace

QWidget* CreateButtonWidget(WindowRecord* button, QWidget* parent)
{
    button->classData = std::make_unique<ButtonRecord>();
    auto* widget = new PlatformButton(button->text, parent);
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
    case WM_GETDLGCODE:
        return DLGC_BUTTON | ((button->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
    case BM_SETSTYLE: {
        // Of the button's own style only its type is this class's to change.
        const DWORD type = static_cast<DWORD>(wParam) & BS_TYPEMASK;
        if ((button->style & BS_TYPEMASK) != type) {
            button->style = (button->style & ~DWORD(BS_TYPEMASK)) | type;
            widget->setDefault(type == BS_DEFPUSHBUTTON);
        }
        return 0;
    }
    default:
        return 0;
    }
}

const WindowClass BUTTON_CLASS = {"Button", 0x0080, CreateButtonWidget, ButtonProc};
