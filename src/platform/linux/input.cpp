// Qt's keyboard and mouse events turned into the platform's messages:
// which window a key goes to, the dialog keys and system keys among them,
// TranslateMessage's characters, and the modality of the layer's windows;
// and keybd_event and mouse_event, which feed Qt that input.
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <utility>

#include "platform/linux/user_internal.h"

namespace {

bool ShiftState = false;

// What keybd_event holds down, as the keyboard would.
Qt::KeyboardModifiers HeldModifiers;

// TranslateMessage's character for a key, with no keyboard layout but US.
WPARAM CharacterOf(WPARAM vk, bool shift)
{
    switch (vk) {
    case VK_RETURN: return '\r';
    case VK_TAB: return '\t';
    case VK_ESCAPE: return 0x1B;
    case VK_SPACE: return ' ';
    case VK_BACK: return '\b';
    default: break;
    }
    if (vk >= '0' && vk <= '9') return vk;
    if (vk >= 'A' && vk <= 'Z') return shift ? vk : vk - 'A' + 'a';
    return 0;
}

void QueueInput(std::function<void()> deliver);
void DeliverKey(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, const QString& text);

// Modality is the layer's, not Qt's: Qt drops the keys of a window that a
// modal one blocks, where the platform keeps them queued for whichever
// window has the focus when they are read. So a key typed into a window that
// the innermost modal window blocks (say, while a command ran, before its
// message box came up) goes to that window's focus; mouse input to it is
// dropped, as the platform's disabled windows take none.
class InputRouter : public QObject {
protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return RouteKey(object, static_cast<QKeyEvent*>(event));
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            return Blocked(WindowForObject(object)) || Blocked(WindowForQtWindow(object));
        case QEvent::ContextMenu:
            // The Menu key's menu comes from its key messages, as below.
            return static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard &&
                   WindowForObject(object) != nullptr;
        case QEvent::WindowActivate:
            if (object->isWidgetType() && static_cast<QWidget*>(object)->isWindow()) {
                HandBackActivation(WindowForObject(object));
            }
            return false;
        default:
            return false;
        }
    }

private:
    static bool RouteSystemKey(WindowRecord* target, QKeyEvent* key);

    // The Menu key is VK_APPS, down and up, to the focused control, whose
    // default procedure asks it for its context menu.
    static bool RouteMenuKey(WindowRecord* target, QKeyEvent* key)
    {
        WindowRecord* top = TopModal();
        if (target == nullptr || top == nullptr || !IsSelfOrDescendant(target, top)) {
            return false;
        }
        const bool down = key->type() == QEvent::KeyPress;
        const LPARAM flags = down ? (key->isAutoRepeat() ? LPARAM(KF_REPEAT) << 16 : 0)
                                  : LPARAM(KF_REPEAT | KF_UP) << 16;
        const UINT message = down ? WM_KEYDOWN : WM_KEYUP;
        RouteKeyMessage(MSG{target->handle, message, VK_APPS, 1 | flags, 0, {0, 0}},
                        (key->modifiers() & Qt::ShiftModifier) != 0, false);
        return true;
    }

    // A window that a modal one disables cannot be activated: a click on it
    // (the window manager activates what is clicked) gives the activation
    // straight back to the modal window, as the platform gives it to the
    // disabled window's enabled popup.
    static void HandBackActivation(WindowRecord* window)
    {
        WindowRecord* running = RunningModal();
        if (!Blocked(window) || !DialogOf(running).shown) {
            return;
        }
        if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
            running->widget->raise();
        }
        running->widget->activateWindow();
    }

    // Qt gives a clicked control the focus before any filter sees the
    // click at the control; in a window that is not active it keeps that
    // control as the one to focus on activation. So a click on a window
    // the modal one disables is dropped where it enters, at Qt's window.
    static WindowRecord* WindowForQtWindow(QObject* object)
    {
        if (!object->isWindowType()) {
            return nullptr;
        }
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->windowHandle() == object) {
                return WindowForObject(top);
            }
        }
        return nullptr;
    }

    static bool Blocked(WindowRecord* target)
    {
        WindowRecord* running = RunningModal();
        return target != nullptr && running != nullptr && TopLevelOf(target) != running;
    }

    // Tab, Esc, Enter and the arrow keys go through the dialog manager as the
    // platform's IsDialogMessage would take them; every other key stays Qt's.
    static bool RouteKey(QObject* object, QKeyEvent* key)
    {
        if (QApplication::activePopupWidget() != nullptr) {
            return false;  // an open menu takes every key
        }
        // Qt hands on every key it has read in one go, also those after the
        // one that ended the innermost modal window: they stay queued for
        // the loop that reads next, which is that of the window below.
        if (WindowRecord* top = TopModal(); top != nullptr && DialogOf(top).ended) {
            QueueInput([type = key->type(), k = key->key(), modifiers = key->modifiers(), text = key->text()] {
                DeliverKey(type, k, modifiers, text);
            });
            return true;
        }
        WindowRecord* target = WindowForObject(object);
        if (Blocked(target)) {
            WindowRecord* running = RunningModal();
            WindowRecord* focus = LiveWindow(DialogOf(running).focus);
            QKeyEvent typedAhead(key->type(), key->key(), key->modifiers(), key->nativeScanCode(),
                                 key->nativeVirtualKey(), key->nativeModifiers(), key->text(),
                                 key->isAutoRepeat(), key->count());
            QCoreApplication::sendEvent(focus != nullptr ? focus->widget : running->widget, &typedAhead);
            return true;
        }
        const Qt::KeyboardModifiers held = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        if (held == Qt::AltModifier && (key->key() == Qt::Key_Space || key->key() == Qt::Key_F4)) {
            return RouteSystemKey(target, key);
        }
        if (held == 0 && key->key() == Qt::Key_F10 && (key->modifiers() & Qt::ShiftModifier) != 0) {
            return RouteSystemKey(target, key);
        }
        if (held == 0 && key->key() == Qt::Key_Menu) {
            return RouteMenuKey(target, key);
        }
        UINT vk = 0;
        switch (key->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab: vk = VK_TAB; break;
        case Qt::Key_Escape: vk = VK_ESCAPE; break;
        case Qt::Key_Return:
        case Qt::Key_Enter: vk = VK_RETURN; break;
        case Qt::Key_Left: vk = VK_LEFT; break;
        case Qt::Key_Up: vk = VK_UP; break;
        case Qt::Key_Right: vk = VK_RIGHT; break;
        case Qt::Key_Down: vk = VK_DOWN; break;
        default: return false;
        }
        const bool arrow = vk == VK_LEFT || vk == VK_UP || vk == VK_RIGHT || vk == VK_DOWN;
        if (arrow && target != nullptr && (DialogCodeOf(target, nullptr) & DLGC_WANTARROWS) != 0) {
            return false;  // a control's own arrow keys, its caret's for an edit
        }
        if (held != 0) {
            return false;
        }
        WindowRecord* top = TopModal();
        if (target == nullptr || top == nullptr || !IsSelfOrDescendant(target, top)) {
            return false;
        }
        if (key->type() == QEvent::KeyPress) {
            const MSG msg{target->handle, WM_KEYDOWN, vk, 0, 0, {0, 0}};
            const bool shift = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier) != 0;
            RouteKeyMessage(msg, shift, false);
        }
        return true;
    }
};

// Alt+Space, Alt+F4 and F10 are the system's keys, never a control's:
// without a window manager to take them first, they come here as
// WM_SYSKEYDOWN and WM_SYSKEYUP for the focused control, whose default
// procedure asks its window for the system menu or to close, or, for
// Shift+F10, the control for its context menu.
bool InputRouter::RouteSystemKey(WindowRecord* target, QKeyEvent* key)
{
    WindowRecord* top = TopModal();
    if (target == nullptr || top == nullptr || !IsSelfOrDescendant(target, top)) {
        return false;
    }
    const WPARAM vk = key->key() == Qt::Key_Space ? VK_SPACE : key->key() == Qt::Key_F4 ? VK_F4 : VK_F10;
    const bool shift = (key->modifiers() & Qt::ShiftModifier) != 0;
    const LPARAM alt = (key->modifiers() & Qt::AltModifier) != 0 ? KF_ALTDOWN : 0;
    if (key->type() == QEvent::KeyPress) {
        const LPARAM flags = LPARAM(alt | (key->isAutoRepeat() ? KF_REPEAT : 0)) << 16;
        RouteKeyMessage(MSG{target->handle, WM_SYSKEYDOWN, vk, 1 | flags, 0, {0, 0}}, shift, false);
    } else {
        RouteKeyMessage(MSG{target->handle, WM_SYSKEYUP, vk, 1 | (LPARAM(alt | KF_REPEAT | KF_UP) << 16), 0, {0, 0}},
                        shift, false);
    }
    return true;
}


// Input from keybd_event and mouse_event waits, as the system's input does,
// for the loop to read it; only then is it handed on.
class SystemInput : public QEvent {
public:
    explicit SystemInput(std::function<void()> deliver) : QEvent(QEvent::User), deliver_(std::move(deliver)) {}
    void Deliver() const { deliver_(); }

private:
    std::function<void()> deliver_;
};

class InputQueue : public QObject {
protected:
    bool event(QEvent* event) override
    {
        if (auto* input = dynamic_cast<SystemInput*>(event)) {
            input->Deliver();
            return true;
        }
        return QObject::event(event);
    }
};

void QueueInput(std::function<void()> deliver)
{
    static InputQueue* queue = new InputQueue;
    QCoreApplication::postEvent(queue, new SystemInput(std::move(deliver)));
    WakeLoop();
}

// A key goes to an open menu, else to what has the focus in the active
// window, else to the focus of the modal window that runs.
void DeliverKey(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    QWidget* target = QApplication::activePopupWidget();
    if (target == nullptr) {
        target = QApplication::focusWidget();
    }
    WindowRecord* running = RunningModal();
    if (target == nullptr && running != nullptr) {
        WindowRecord* focus = LiveWindow(DialogOf(running).focus);
        target = focus != nullptr ? focus->widget : running->widget;
    }
    if (target != nullptr) {
        QKeyEvent event(type, key, modifiers, text);
        QCoreApplication::sendEvent(target, &event);
    }
}

// Where mouse_event has put the pointer, and what its press went to.
QPoint Pointer;
QPointer<QWidget> Pressed;

// A press does what the window manager and Qt do with a click before the
// widget sees it: the clicked window is activated, and a control that takes
// the focus on a click takes it. The release goes where the press went.
void DeliverButton(QEvent::Type type, const QPoint& at)
{
    QWidget* target = Pressed;
    if (type == QEvent::MouseButtonPress) {
        QWidget* popup = QApplication::activePopupWidget();
        target = popup != nullptr ? popup : QApplication::widgetAt(at);
        if (target == nullptr) {
            return;
        }
        if (popup == nullptr && !target->window()->isActiveWindow()) {
            target->window()->activateWindow();
        }
        if ((target->focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus) {
            target->setFocus(Qt::MouseFocusReason);
        }
        Pressed = target;
    }
    if (target == nullptr) {
        return;
    }
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent event(type, target->mapFromGlobal(QPointF(at)), QPointF(at), Qt::LeftButton, held, HeldModifiers);
    QCoreApplication::sendEvent(target, &event);
}

QString TextOf(WPARAM vk, bool shift)
{
    switch (vk) {
    case VK_RETURN: return QStringLiteral("\r");
    case VK_TAB: return QStringLiteral("\t");
    case VK_ESCAPE: return QString(QChar(0x1B));
    case VK_SPACE: return QStringLiteral(" ");
    default: break;
    }
    if (vk >= '0' && vk <= '9') return QString(QChar(static_cast<char16_t>(vk)));
    if (vk >= 'A' && vk <= 'Z') return QString(QChar(static_cast<char16_t>(shift ? vk : vk - 'A' + 'a')));
    return QString();
}

}  // namespace

int QtKeyOf(WPARAM vk)
{
    switch (vk) {
    case VK_ESCAPE: return Qt::Key_Escape;
    case VK_RETURN: return Qt::Key_Return;
    case VK_TAB: return Qt::Key_Tab;
    case VK_SPACE: return Qt::Key_Space;
    case VK_LEFT: return Qt::Key_Left;
    case VK_UP: return Qt::Key_Up;
    case VK_RIGHT: return Qt::Key_Right;
    case VK_DOWN: return Qt::Key_Down;
    case VK_SHIFT: return Qt::Key_Shift;
    case VK_CONTROL: return Qt::Key_Control;
    case VK_MENU: return Qt::Key_Alt;
    case VK_APPS: return Qt::Key_Menu;
    default: break;
    }
    if (vk >= VK_F1 && vk <= VK_F12) {
        return static_cast<int>(Qt::Key_F1 + (vk - VK_F1));
    }
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) {
        return static_cast<int>(vk);  // Qt numbers these keys as their letters
    }
    return 0;
}

bool IsKeyboardMessage(UINT message)
{
    return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_CHAR || message == WM_SYSKEYDOWN ||
           message == WM_SYSKEYUP || message == WM_SYSCHAR;
}

// A key message as the modal loop treats it: IsDialogMessage first, then
// DispatchMessage and TranslateMessage's character, posted or sent.
void RouteKeyMessage(const MSG& msg, bool shift, bool posted)
{
    ShiftState = shift;
    WindowRecord* target = LiveWindow(msg.hwnd);
    if (target == nullptr) {
        return;
    }
    WindowRecord* top = TopModal();
    if (top != nullptr && IsSelfOrDescendant(target, top) && IsDialogKey(top, msg, shift)) {
        return;
    }
    DispatchToWindow(target, msg.message, msg.wParam, msg.lParam);
    if ((msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) || LiveWindow(msg.hwnd) == nullptr) {
        return;
    }
    const WPARAM character = CharacterOf(msg.wParam, shift);
    if (character == 0) {
        return;
    }
    // With Alt held the character is a system one.
    const UINT charMessage = msg.message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    if (posted) {
        QueueMessage(MSG{msg.hwnd, charMessage, character, msg.lParam, GetTickCount(), {0, 0}});
    } else {
        DispatchToWindow(target, charMessage, character, msg.lParam);
    }
}

bool ShiftDown()
{
    return ShiftState;
}

void InstallInputRouting(QApplication* app)
{
    app->installEventFilter(new InputRouter);
    QObject::connect(app, &QApplication::focusChanged, [](QWidget*, QWidget* now) {
        if (TearingDown() || now == nullptr) {
            return;
        }
        WindowRecord* window = WindowForObject(now);
        if (window == nullptr || window->parent == nullptr) {
            return;  // only controls hold the focus in a dialog
        }
        WindowRecord* top = TopLevelOf(window);
        WindowRecord* running = RunningModal();
        if (running != nullptr && top != running) {
            // Qt gives a clicked control the focus before any filter sees the
            // click; a disabled window keeps the focus it had.
            WindowRecord* kept = LiveWindow(DialogOf(top).focus);
            if (kept == nullptr) {
                now->clearFocus();
            } else if (kept->widget != now) {
                kept->widget->setFocus(Qt::OtherFocusReason);
            }
            return;
        }
        ChangeFocus(top, window, FocusBy::Qt);
    });
}

void keybd_event(BYTE vk, BYTE, DWORD flags, ULONG_PTR)
{
    if (EnsureApp() == nullptr) {
        return;
    }
    const bool up = (flags & KEYEVENTF_KEYUP) != 0;
    const Qt::KeyboardModifier modifier = vk == VK_SHIFT     ? Qt::ShiftModifier
                                          : vk == VK_CONTROL ? Qt::ControlModifier
                                          : vk == VK_MENU    ? Qt::AltModifier
                                                             : Qt::NoModifier;
    if (modifier != Qt::NoModifier) {
        HeldModifiers.setFlag(modifier, !up);
    }
    const int key = QtKeyOf(vk);
    if (key == 0) {
        return;  // no key Qt knows
    }
    const QEvent::Type type = up ? QEvent::KeyRelease : QEvent::KeyPress;
    const Qt::KeyboardModifiers modifiers = HeldModifiers;
    const QString text = modifier != Qt::NoModifier ? QString() : TextOf(vk, modifiers.testFlag(Qt::ShiftModifier));
    QueueInput([type, key, modifiers, text] { DeliverKey(type, key, modifiers, text); });
}

// Absolute positions run from 0 to 65535 across the primary screen.
void mouse_event(DWORD flags, DWORD dx, DWORD dy, DWORD, ULONG_PTR)
{
    if (EnsureApp() == nullptr) {
        return;
    }
    if ((flags & MOUSEEVENTF_MOVE) != 0) {
        if ((flags & MOUSEEVENTF_ABSOLUTE) != 0) {
            const QScreen* screen = QGuiApplication::primaryScreen();
            const QSize size = screen != nullptr ? screen->geometry().size() : QSize(0, 0);
            Pointer = QPoint(static_cast<int>((qint64(dx) * size.width()) >> 16),
                             static_cast<int>((qint64(dy) * size.height()) >> 16));
        } else {
            Pointer += QPoint(static_cast<int>(dx), static_cast<int>(dy));
        }
    }
    const QPoint at = Pointer;
    if ((flags & MOUSEEVENTF_LEFTDOWN) != 0) {
        QueueInput([at] { DeliverButton(QEvent::MouseButtonPress, at); });
    }
    if ((flags & MOUSEEVENTF_LEFTUP) != 0) {
        QueueInput([at] { DeliverButton(QEvent::MouseButtonRelease, at); });
    }
}
