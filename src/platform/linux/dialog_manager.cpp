// The dialog manager: the default dialog procedure, the keyboard focus, tab
// order, the default push button, the dialog keys (IsDialogMessage) and the
// system keys and menu.
#include <QFont>
#include <QWidget>

#include <algorithm>

#include "platform/linux/user_internal.h"

namespace {

// SC_ values keep their four low bits for the system's own use.
constexpr WPARAM SC_COMMAND_BITS = 0xFFF0;

// A push button with the focus takes the default look; moving on to
// anything else gives it back to the default id's button.
void UpdateDefaultButton(WindowRecord* dialog)
{
    DialogRecord& d = DialogOf(dialog);
    WindowRecord* navigated = LiveWindow(d.navigatedDefault);
    WindowRecord* chosen = navigated != nullptr ? navigated : FindChildById(dialog, d.defId);
    for (WindowRecord* child : dialog->children) {
        if (IsPushButton(child)) {
            DispatchToWindow(child, BM_SETSTYLE, child == chosen ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
        }
    }
}

std::vector<WindowRecord*> TabStops(WindowRecord* dialog)
{
    std::vector<WindowRecord*> stops;
    for (WindowRecord* child : dialog->children) {
        if ((child->style & (WS_TABSTOP | WS_VISIBLE | WS_DISABLED)) == (WS_TABSTOP | WS_VISIBLE)) {
            stops.push_back(child);
        }
    }
    return stops;
}

void ApplyIcon(WindowRecord* dialog)
{
    const DialogRecord& d = DialogOf(dialog);
    HICON icon = LiveIcon(d.bigIcon);
    if (icon == nullptr) {
        icon = LiveIcon(d.smallIcon);
    }
    dialog->widget->setWindowIcon(icon != nullptr ? icon->icon : QIcon());
}

// Messages whose answer is the dialog procedure's own return value; for the
// rest it is the message result, which this layer keeps at 0.
bool AnswersDirectly(UINT message)
{
    return message == WM_INITDIALOG || (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) ||
           message == WM_QUERYDRAGICON || message == WM_COMPAREITEM || message == WM_VKEYTOITEM ||
           message == WM_CHARTOITEM;
}

LRESULT DefDialogProc(WindowRecord* dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    DialogRecord& d = DialogOf(dialog);
    switch (message) {
    case WM_SETTEXT:
        dialog->text = FromAnsi(reinterpret_cast<const char*>(lParam));
        SetTitle(dialog);
        return TRUE;
    case WM_GETTEXT:
        return CopyAnsi(ToAnsi(dialog->text), reinterpret_cast<char*>(lParam), static_cast<int>(wParam));
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(ToAnsi(dialog->text).size());
    case WM_SETICON: {
        HICON icon = reinterpret_cast<HICON>(lParam);  // kept as given, as the platform keeps it
        HICON& slot = wParam == ICON_BIG ? d.bigIcon : d.smallIcon;
        HICON previous = slot;
        slot = icon;
        ApplyIcon(dialog);
        return reinterpret_cast<LRESULT>(previous);
    }
    case WM_GETICON: {
        HICON icon = wParam == ICON_BIG ? d.bigIcon : d.smallIcon;
        if (wParam == ICON_SMALL2 && icon == nullptr) icon = d.bigIcon;
        return reinterpret_cast<LRESULT>(icon);
    }
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(dialog->font);
    case WM_CLOSE: {
        // Posted as a click of Cancel, unless Cancel is there and disabled.
        WindowRecord* cancel = FindChildById(dialog, IDCANCEL);
        if (cancel == nullptr || IsEnabled(cancel)) {
            QueueMessage(MSG{dialog->handle, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                             reinterpret_cast<LPARAM>(HandleOf(cancel)), GetTickCount(), {0, 0}});
        }
        return 0;
    }
    case WM_SYSCOMMAND:
        if ((wParam & SC_COMMAND_BITS) == SC_CLOSE) {
            DispatchToWindow(dialog, WM_CLOSE, 0, 0);
        } else if ((wParam & SC_COMMAND_BITS) == SC_KEYMENU && lParam == ' ' && (dialog->style & WS_SYSMENU) != 0) {
            RunSystemMenu(dialog);
        }
        return 0;
    case WM_SYSKEYDOWN:
    case WM_SYSCHAR:
        DefSystemKey(dialog, message, wParam, lParam);
        return 0;
    case DM_GETDEFID:
        return d.ended ? 0 : MAKELONG(d.defId, DC_HASDEFID);  // an ended dialog has none
    case DM_SETDEFID:
        d.defId = static_cast<WORD>(wParam);
        UpdateDefaultButton(dialog);
        return TRUE;
    case WM_NEXTDLGCTL:
        if (LOWORD(lParam) != 0) {
            WindowRecord* to = LiveWindow(reinterpret_cast<HWND>(wParam));
            if (to != nullptr && to != dialog && IsSelfOrDescendant(to, dialog) && IsEnabled(to)) {
                ChangeFocus(dialog, to, FocusBy::DialogManager);
            }
        } else {
            MoveTabFocus(dialog, wParam != 0);
        }
        return 0;
    case WM_ERASEBKGND:
        return 1;  // Qt has painted the background already
    case WM_QUERYDRAGICON:
        return reinterpret_cast<LRESULT>(LoadIconA(nullptr, IDI_APPLICATION));
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLORSTATIC:
        return reinterpret_cast<LRESULT>(SysColorBrush(COLOR_BTNFACE));  // the dialog's face
    default:
        return 0;
    }
}

// Enter: a push button keyboard navigation has moved to, else the default
// id (IDOK unless the template or DM_SETDEFID says otherwise).
void PressDefaultButton(WindowRecord* dialog)
{
    const DialogRecord& d = DialogOf(dialog);
    WindowRecord* navigated = LiveWindow(d.navigatedDefault);
    if (navigated != nullptr && IsEnabled(navigated)) {
        DispatchToWindow(dialog, WM_COMMAND, MAKEWPARAM(navigated->id, BN_CLICKED),
                         reinterpret_cast<LPARAM>(navigated->handle));
        return;
    }
    const LRESULT def = DispatchToWindow(dialog, DM_GETDEFID, 0, 0);
    const WORD id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : static_cast<WORD>(IDOK);
    WindowRecord* control = FindChildById(dialog, id);
    if (control != nullptr && !IsEnabled(control)) {
        return;
    }
    DispatchToWindow(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(HandleOf(control)));
}

}  // namespace

// ---- shared -----------------------------------------------------------------------------

LRESULT DialogCodeOf(WindowRecord* control, const MSG* msg)
{
    return DispatchToWindow(control, WM_GETDLGCODE, msg != nullptr ? msg->wParam : 0, reinterpret_cast<LPARAM>(msg));
}

bool IsPushButton(WindowRecord* window)
{
    return (DialogCodeOf(window, nullptr) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}

bool IsEnabled(WindowRecord* window)
{
    return (window->style & WS_DISABLED) == 0 &&
           (window->windowClass != &DIALOG_CLASS || DialogOf(window).modalDisabled == 0);
}

void SetTitle(WindowRecord* window)
{
    QString title = window->text;
    title.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));  // not Qt's placeholder
    window->widget->setWindowTitle(title);
    WindowNameChanged(window);
}

LRESULT DialogWindowProc(WindowRecord* dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    const HWND handle = dialog->handle;
    INT_PTR handled = 0;
    if (DLGPROC proc = DialogOf(dialog).proc) {
        handled = proc(handle, message, wParam, lParam);
    }
    if (LiveWindow(handle) == nullptr) {
        return handled;
    }
    if (handled != 0) {
        return AnswersDirectly(message) ? handled : 0;
    }
    return DefDialogProc(dialog, message, wParam, lParam);
}

// ---- focus -------------------------------------------------------------------------------

// Without a tab stop the first visible, enabled control takes the focus.
WindowRecord* FirstTabStop(WindowRecord* dialog)
{
    const std::vector<WindowRecord*> stops = TabStops(dialog);
    if (!stops.empty()) {
        return stops.front();
    }
    for (WindowRecord* child : dialog->children) {
        if ((child->style & (WS_VISIBLE | WS_DISABLED)) == WS_VISIBLE) {
            return child;
        }
    }
    return nullptr;
}

void ChangeFocus(WindowRecord* dialog, WindowRecord* to, FocusBy by)
{
    if (to != nullptr && (to == dialog || !IsSelfOrDescendant(to, dialog))) {
        return;
    }
    DialogRecord& d = DialogOf(dialog);
    WindowRecord* old = LiveWindow(d.focus);
    if (old == to) {
        if (by != FocusBy::Qt && to != nullptr && !to->widget->hasFocus()) {
            to->widget->setFocus(Qt::OtherFocusReason);
        }
        return;
    }
    const HWND oldHandle = HandleOf(old);
    const HWND toHandle = HandleOf(to);
    d.focus = toHandle;
    if (by == FocusBy::Initial) {
        d.savedFocus = d.focus;
    }
    d.navigatedDefault = by == FocusBy::DialogManager && to != nullptr && IsPushButton(to) ? to->handle : nullptr;
    // The focus cue moves with the focus.
    if (old != nullptr) old->widget->update();
    if (to != nullptr) to->widget->update();
    const bool byDialogManager = by == FocusBy::DialogManager || by == FocusBy::Initial;
    if (by != FocusBy::Qt) {
        if (to != nullptr) {
            to->widget->setFocus(byDialogManager ? Qt::TabFocusReason : Qt::OtherFocusReason);
        } else if (old != nullptr) {
            old->widget->clearFocus();
        }
    }
    UpdateDefaultButton(dialog);
    // The dialog manager selects a control's text when it moves the focus there.
    if (to != nullptr && byDialogManager && (DialogCodeOf(to, nullptr) & DLGC_HASSETSEL) != 0) {
        DispatchToWindow(to, EM_SETSEL, 0, -1);
    }
    // Each control hears of the move itself; an edit tells its parent.
    if (WindowRecord* losing = LiveWindow(oldHandle)) {
        DispatchToWindow(losing, WM_KILLFOCUS, reinterpret_cast<WPARAM>(toHandle), 0);
    }
    if (to != nullptr && LiveWindow(toHandle) != nullptr && d.focus == toHandle) {
        DispatchToWindow(to, WM_SETFOCUS, reinterpret_cast<WPARAM>(oldHandle), 0);
    }
}

void MoveTabFocus(WindowRecord* dialog, bool backwards)
{
    const std::vector<WindowRecord*> stops = TabStops(dialog);
    if (stops.empty()) {
        return;
    }
    const size_t count = stops.size();
    auto at = std::find(stops.begin(), stops.end(), LiveWindow(DialogOf(dialog).focus));
    WindowRecord* next = nullptr;
    if (at == stops.end()) {
        next = backwards ? stops.back() : stops.front();
    } else {
        const size_t index = static_cast<size_t>(at - stops.begin());
        next = stops[(index + (backwards ? count - 1 : 1)) % count];
    }
    ChangeFocus(dialog, next, FocusBy::DialogManager);
}

// The arrow keys' move: to the next (or previous) visible, enabled control
// of the focus's group, wrapping; a group runs from a WS_GROUP control to
// the next one.
void MoveGroupFocus(WindowRecord* dialog, WindowRecord* from, bool backwards)
{
    const std::vector<WindowRecord*>& children = dialog->children;
    const auto at = std::find(children.begin(), children.end(), from);
    if (at == children.end()) {
        return;
    }
    auto first = at;
    while (first != children.begin() && ((*first)->style & WS_GROUP) == 0) {
        --first;
    }
    auto last = at + 1;
    while (last != children.end() && ((*last)->style & WS_GROUP) == 0) {
        ++last;
    }
    const std::vector<WindowRecord*> group(first, last);
    const size_t count = group.size();
    const size_t index = static_cast<size_t>(at - first);
    for (size_t step = 1; step < count; ++step) {
        WindowRecord* next = group[(index + (backwards ? count - step : step)) % count];
        if ((next->style & (WS_VISIBLE | WS_DISABLED)) == WS_VISIBLE) {
            ChangeFocus(dialog, next, FocusBy::DialogManager);
            return;
        }
    }
}

// The control is asked first: the keys it wants stay its own.
bool IsDialogKey(WindowRecord* dialog, const MSG& msg, bool shift)
{
    WindowRecord* target = LiveWindow(msg.hwnd);
    if (msg.message != WM_KEYDOWN || target == nullptr) {
        return false;
    }
    const LRESULT code = DialogCodeOf(target, &msg);
    if (LiveWindow(msg.hwnd) == nullptr || (code & DLGC_WANTALLKEYS) != 0) {
        return false;
    }
    switch (msg.wParam) {
    case VK_TAB:
        MoveTabFocus(dialog, shift);
        return true;
    case VK_ESCAPE: {
        WindowRecord* cancel = FindChildById(dialog, IDCANCEL);
        DispatchToWindow(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(HandleOf(cancel)));
        return true;
    }
    case VK_RETURN:
        PressDefaultButton(dialog);
        return true;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
        if ((code & DLGC_WANTARROWS) != 0 || target == dialog) {
            return false;  // an edit's caret keys
        }
        MoveGroupFocus(dialog, target, msg.wParam == VK_LEFT || msg.wParam == VK_UP);
        return true;
    default:
        return false;
    }
}

// ---- the API --------------------------------------------------------------------------------

HWND GetActiveWindow(void)
{
    return HandleOf(ActiveModal());
}

HWND GetFocus(void)
{
    WindowRecord* top = TopModal();
    return top != nullptr ? HandleOf(LiveWindow(DialogOf(top).focus)) : nullptr;
}

HWND SetFocus(HWND window)
{
    HWND previous = GetFocus();
    if (window == nullptr) {
        if (WindowRecord* top = TopModal()) {
            ChangeFocus(top, nullptr, FocusBy::Program);
        }
        return previous;
    }
    WindowRecord* w = LiveWindow(window);
    if (w == nullptr) {
        return nullptr;
    }
    // A disabled window, or one inside a disabled one, refuses the focus.
    for (WindowRecord* up = w; up != nullptr; up = up->parent) {
        if (!IsEnabled(up)) {
            return nullptr;
        }
    }
    WindowRecord* top = TopLevelOf(w);
    if (w == top) {
        // The dialog passes its focus on to the control the dialog manager
        // gave it at set-up, else to the first tab stop, whichever has it now.
        WindowRecord* control = LiveWindow(DialogOf(top).savedFocus);
        if (control == nullptr || !IsEnabled(control)) {
            control = FirstTabStop(top);
        }
        if (control != nullptr) {
            ChangeFocus(top, control, FocusBy::DialogManager);
        }
        return previous;
    }
    ChangeFocus(top, w, FocusBy::Program);
    return previous;
}
