// Window handles in general: relations, text, styles, rectangles, focus,
// finding and messaging.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QVariant>
#include <QWidget>

#include <algorithm>

#include "platform/linux/user_internal.h"

namespace {

// Answers handle-based window calls from QsWindowHandle records, using Qt widgets for geometry.
// Public calls pass the caller's handle through LiveWindow before using the record, and many
// shared helpers dereference their argument unchecked, so they need a live handle. Text and
// messages go through DispatchToWindow, which picks a procedure by window kind, while relations
// come from parent, children and owner links plus a shared list of top-level windows. Modal
// dialogs sit on a separate stack that is searched from its end to find the active window and the
// focus. Rectangle conversions between windows meet in screen coordinates.
const char WINDOW_PROPERTY[] = "qsWindow";

// The dialog class's atom, as MAKEINTATOM(0x8002) names "#32770".
constexpr uintptr_t DIALOG_ATOM = 0x8002;

std::vector<HWND>& TopLevels()
{
    // Allocated once and not deleted, so the list stays usable while other static objects are
    // being destroyed at exit.
    static auto* windows = new std::vector<HWND>;
    return *windows;
}

std::vector<HWND>& ModalStack()
{
    static auto* stack = new std::vector<HWND>;
    return *stack;
}

// The record is built and registered on the first call and shared afterwards. It gets no widget
// here, so code that reads window->widget has to branch on WindowKind::Desktop first.
HWND Desktop()
{
    static QsWindowHandle* desktop = [] {
        auto* record = new QsWindowHandle;
        record->kind = WindowKind::Desktop;
        record->style = WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
        RegisterRecord(record, RecordType::Window);
        return record;
    }();
    return desktop;
}

// The style as GetWindowLong reports it now.
DWORD CurrentStyle(const QsWindowHandle* window)
{
    DWORD style = window->style;
    // Disabling by a modal dialog is counted apart from the stored style. When the count drops
    // back to 0, a window that was disabled in its own right still reports WS_DISABLED, and one
    // that was not becomes enabled again.
    if (window->modalDisabled > 0) {
        style |= WS_DISABLED;
    }
    return style;
}

QRect ScreenRect()
{
    // EnsureApp comes first because the screen query needs an application object. Without an
    // application or a screen the result is an empty rectangle.
    if (EnsureApp() == nullptr || QGuiApplication::primaryScreen() == nullptr) {
        return QRect();
    }
    return QGuiApplication::primaryScreen()->geometry();
}

// Gives the live list that holds the window, not a copy, so adding or removing windows invalidates
// iterators into it. The desktop has no siblings and yields null.
const std::vector<HWND>* SiblingsOf(HWND window)
{
    if (window->kind == WindowKind::Desktop) {
        return nullptr;
    }
    return window->parent != nullptr ? &window->parent->children : &TopLevels();
}

RECT ToRect(const QRect& r)
{
    // RECT edges are exclusive, while QRect::right() is left + width - 1. With left 10 and width
    // 100 this gives 110, where right() would give 109.
    return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

}  // namespace

// ---- shared -----------------------------------------------------------------------

void BindWidget(QWidget* widget, HWND window)
{
    widget->setProperty(WINDOW_PROPERTY, QVariant::fromValue(reinterpret_cast<quintptr>(window)));
}

// Climbs from the object to the nearest ancestor carrying the property, so an inner part of a
// control resolves to that control. The search ends at the first bound object even if its handle
// is no longer live, and the result is then null.
HWND WindowForObject(const QObject* object)
{
    for (; object != nullptr; object = object->parent()) {
        const QVariant bound = object->property(WINDOW_PROPERTY);
        if (bound.isValid()) {
            return LiveWindow(reinterpret_cast<HWND>(bound.value<quintptr>()));
        }
    }
    return nullptr;
}

// Follows parent links only, so an owned popup counts as its own top level. The window must not be
// null.
HWND TopLevelOf(HWND window)
{
    while (window->parent != nullptr) {
        window = window->parent;
    }
    return window;
}

bool IsSelfOrDescendant(HWND window, HWND ancestor)
{
    for (; window != nullptr; window = window->parent) {
        if (window == ancestor) {
            return true;
        }
    }
    return false;
}

// Looks at direct children only, and the first match in list order wins when ids repeat.
HWND FindChildById(HWND parent, int id)
{
    if (parent == nullptr) {
        return nullptr;
    }
    // Template ids are words: -1 (IDC_STATIC) and 0xFFFF name the same control.
    const bool word = id >= -0x8000 && id <= 0xFFFF;
    for (HWND child : parent->children) {
        // Both sides are cut to 16 bits only when the wanted id fits a word. An id such as 0x10005
        // is compared in full, so it does not match a child whose id is 5.
        if (word ? static_cast<WORD>(child->id) == static_cast<WORD>(id) : child->id == id) {
            return child;
        }
    }
    return nullptr;
}

const char* ClassNameOf(const QsWindowHandle* window)
{
    switch (window->kind) {
    case WindowKind::Desktop: return "#32769";
    case WindowKind::Dialog: return "#32770";
    case WindowKind::Button: return "Button";
    case WindowKind::Edit: return "Edit";
    case WindowKind::Static: return "Static";
    case WindowKind::StatusBar: return STATUSCLASSNAMEA;
    }
    return "";
}

const std::vector<HWND>& TopLevelWindows()
{
    return TopLevels();
}

void AddTopLevel(HWND window)
{
    // New windows go to the front, so enumeration and FindWindowA meet the most recently added one
    // first.
    TopLevels().insert(TopLevels().begin(), window);
}

void RemoveTopLevel(HWND window)
{
    auto& list = TopLevels();
    list.erase(std::remove(list.begin(), list.end(), window), list.end());
}

// Returns the innermost modal dialog whether or not it has been shown yet, whereas ActiveModal
// skips those not shown.
HWND TopModal()
{
    return ModalStack().empty() ? nullptr : ModalStack().back();
}

HWND ActiveModal()
{
    const auto& stack = ModalStack();
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        if ((*it)->shown) {
            return *it;
        }
    }
    return nullptr;
}

void PushModal(HWND dialog)
{
    ModalStack().push_back(dialog);
}

void PopModal(HWND dialog)
{
    auto& stack = ModalStack();
    // Removes by value rather than popping the back, so dialogs may end in any order and an absent
    // one does no harm.
    stack.erase(std::remove(stack.begin(), stack.end(), dialog), stack.end());
}

// The result is in the coordinates of the window's own widget, so for an edit its top left is the
// frame width rather than 0,0.
QRect ClientRectOf(HWND window)
{
    if (window->kind == WindowKind::Desktop) {
        return QRect(QPoint(0, 0), ScreenRect().size());
    }
    QWidget* widget = window->widget;
    if (window->kind == WindowKind::Edit) {
        // The frame and scroll bars are the edit's non-client area, as on the
        // platform; worked out here since Qt lays the viewport out lazily.
        auto* area = static_cast<QAbstractScrollArea*>(widget);
        // Applies the style before the frame width and scroll bar metric are read, since styling
        // can change both.
        area->ensurePolished();
        const int frame = area->frameWidth();
        const int bar = area->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, area);
        const int right = area->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn ? bar : 0;
        const int bottom = area->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn ? bar : 0;
        // With width 200, frame 2 and a permanent vertical bar of 16, the client width is 200 - 4
        // - 16 = 180. The clamp keeps a very small control from getting a negative size. Bars
        // shown only as needed are not subtracted.
        return QRect(frame, frame, std::max(0, widget->width() - 2 * frame - right),
                     std::max(0, widget->height() - 2 * frame - bottom));
    }
    return widget->rect();
}

QPoint ClientOriginOnScreen(HWND window)
{
    // Null means the screen here, which is what lets MapWindowPoints take null for either side.
    if (window == nullptr || window->kind == WindowKind::Desktop) {
        return QPoint(0, 0);
    }
    HWND top = TopLevelOf(window);
    // For a top-level widget geometry() leaves out the window frame, so its top left is already
    // the client origin on screen.
    const QPoint topOrigin = top->widget->geometry().topLeft();
    const QPoint inWidget = ClientRectOf(window).topLeft();
    if (window == top) {
        return topOrigin + inWidget;
    }
    return topOrigin + window->widget->mapTo(top->widget, inWidget);
}

// ---- messages -----------------------------------------------------------------------

LRESULT DispatchToWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Runs the procedure directly and returns its result. The handle must be live, and the desktop
    // answers 0 to everything.
    switch (window->kind) {
    case WindowKind::Dialog: return DialogWindowProc(window, message, wParam, lParam);
    case WindowKind::Button: return ButtonProc(window, message, wParam, lParam);
    case WindowKind::Edit: return EditProc(window, message, wParam, lParam);
    case WindowKind::Static: return StaticProc(window, message, wParam, lParam);
    case WindowKind::StatusBar: return StatusProc(window, message, wParam, lParam);
    case WindowKind::Desktop: return 0;
    }
    return 0;
}

void NotifyParent(HWND control, WORD code)
{
    if (control->parent != nullptr) {
        // The id goes in the low word and the code in the high word: id 5 with code 2 gives
        // 0x00020005. The id is cut to 16 bits, so -1 arrives as 0xFFFF.
        DispatchToWindow(control->parent, WM_COMMAND, MAKEWPARAM(control->id, code),
                         reinterpret_cast<LPARAM>(control));
    }
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND target = LiveWindow(window);
    return target != nullptr ? DispatchToWindow(target, message, wParam, lParam) : 0;
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A null window is accepted and queued as a message without a target. The handle is checked
    // only at posting time, so the window may be gone when the message is taken out.
    if (window != nullptr && LiveWindow(window) == nullptr) {
        return FALSE;
    }
    QueueMessage(MSG{window, message, wParam, lParam, GetTickCount(), {0, 0}});
    return TRUE;
}

// ---- relations ----------------------------------------------------------------------

HWND GetDlgItem(HWND dialog, int id)
{
    return FindChildById(LiveWindow(dialog), id);
}

int GetDlgCtrlID(HWND window)
{
    HWND w = LiveWindow(window);
    return w != nullptr && w->parent != nullptr ? w->id : 0;
}

// A real parent takes precedence. A top-level window without WS_POPUP reports null even if it has
// an owner, which GetWindow with GW_OWNER still returns.
HWND GetParent(HWND window)
{
    HWND w = LiveWindow(window);
    if (w == nullptr) {
        return nullptr;
    }
    if (w->parent != nullptr) {
        return w->parent;
    }
    return (w->style & WS_POPUP) != 0 ? w->owner : nullptr;  // popups report their owner
}

HWND GetWindow(HWND window, UINT relation)
{
    HWND w = LiveWindow(window);
    if (w == nullptr) {
        return nullptr;
    }
    if (relation == GW_OWNER) {
        return w->parent == nullptr ? w->owner : nullptr;
    }
    if (relation == GW_CHILD) {
        // The desktop's children are the top-level windows, which are kept in the shared list and
        // not in its record.
        const auto& children = w->kind == WindowKind::Desktop ? TopLevels() : w->children;
        return children.empty() ? nullptr : children.front();
    }
    const std::vector<HWND>* siblings = SiblingsOf(w);
    if (siblings == nullptr || siblings->empty()) {
        return nullptr;
    }
    auto at = std::find(siblings->begin(), siblings->end(), w);
    constexpr UINT FIRST = 0, LAST = 1, PREVIOUS = 3;
    switch (relation) {
    case FIRST: return siblings->front();
    case LAST: return siblings->back();
    // The end test must come before at + 1 is formed. For siblings A, B, C, next of B is C and
    // next of C is null.
    case GW_HWNDNEXT: return at != siblings->end() && at + 1 != siblings->end() ? *(at + 1) : nullptr;
    case PREVIOUS: return at != siblings->end() && at != siblings->begin() ? *(at - 1) : nullptr;
    default: return nullptr;
    }
}

HWND GetDesktopWindow(void)
{
    return Desktop();
}

BOOL IsWindow(HWND window)
{
    return LiveWindow(window) != nullptr ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND window)
{
    HWND w = LiveWindow(window);
    if (w == nullptr) {
        return FALSE;
    }
    // A window is visible only if it and its whole parent chain have WS_VISIBLE, so hiding a
    // dialog hides its controls without touching their styles. Owners are not consulted.
    for (; w != nullptr; w = w->parent) {
        if ((CurrentStyle(w) & WS_VISIBLE) == 0) {
            return FALSE;
        }
    }
    return TRUE;
}

// Looks at the window's own state, including modal disabling, and does not climb to the parents as
// IsWindowVisible does.
BOOL IsWindowEnabled(HWND window)
{
    HWND w = LiveWindow(window);
    return w != nullptr && (CurrentStyle(w) & WS_DISABLED) == 0 ? TRUE : FALSE;
}

LONG GetWindowLongA(HWND window, int index)
{
    HWND w = LiveWindow(window);
    if (w == nullptr) {
        return 0;
    }
    switch (index) {
    case GWL_STYLE: return static_cast<LONG>(CurrentStyle(w));
    case GWL_EXSTYLE: return static_cast<LONG>(w->exStyle);
    case GWL_ID: return w->parent != nullptr ? w->id : 0;
    default: return 0;
    }
}

int GetClassNameA(HWND window, LPSTR name, int size)
{
    HWND w = LiveWindow(window);
    if (w == nullptr) {
        if (name != nullptr && size > 0) name[0] = '\0';
        return 0;
    }
    return CopyAnsi(ClassNameOf(w), name, size);
}

// A null class or title matches anything, so with both null the front top-level window is
// returned. Both comparisons ignore case, and child windows are not searched.
HWND FindWindowA(LPCSTR className, LPCSTR windowName)
{
    QString wanted;
    if (className != nullptr) {
        const auto atom = reinterpret_cast<uintptr_t>(className);
        // A value up to 0xFFFF is an atom, not an address, and must be sorted out before FromAnsi
        // would read through it. Atoms other than the dialog's match no window.
        if (atom <= 0xFFFF) {
            if (atom != DIALOG_ATOM) {
                return nullptr;
            }
            wanted = QStringLiteral("#32770");
        } else {
            wanted = FromAnsi(className);
        }
    }
    const QString title = FromAnsi(windowName);
    for (HWND w : TopLevels()) {
        if (className != nullptr && wanted.compare(QLatin1String(ClassNameOf(w)), Qt::CaseInsensitive) != 0) {
            continue;
        }
        // Titles are compared with the text held in the record, so searching sends no messages to
        // the windows.
        if (windowName != nullptr && title.compare(w->text, Qt::CaseInsensitive) != 0) {
            continue;
        }
        return w;
    }
    return nullptr;
}

// ---- text -----------------------------------------------------------------------------

BOOL SetWindowTextA(HWND window, LPCSTR text)
{
    HWND w = LiveWindow(window);
    if (w == nullptr) {
        return FALSE;
    }
    // Goes through the window's procedure so that each kind can handle the new text in its own
    // way.
    return DispatchToWindow(w, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) != 0 ? TRUE : FALSE;
}

int GetWindowTextA(HWND window, LPSTR text, int size)
{
    if (text == nullptr || size < 1) {
        return 0;
    }
    // Terminated before the handle check, so a dead window leaves the caller an empty string.
    text[0] = '\0';
    HWND w = LiveWindow(window);
    if (w == nullptr) {
        return 0;
    }
    return static_cast<int>(DispatchToWindow(w, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(text)));
}

int GetWindowTextLengthA(HWND window)
{
    HWND w = LiveWindow(window);
    return w != nullptr ? static_cast<int>(DispatchToWindow(w, WM_GETTEXTLENGTH, 0, 0)) : 0;
}

// ---- activation and focus --------------------------------------------------------------

HWND GetActiveWindow(void)
{
    return ActiveModal();
}

HWND GetFocus(void)
{
    HWND top = TopModal();
    // Focus is remembered per top-level window, and the innermost modal dialog's entry counts.
    // LiveWindow turns a control destroyed since then into null.
    return top != nullptr ? LiveWindow(top->focus) : nullptr;
}

HWND SetFocus(HWND window)
{
    // Read before any change, because ChangeFocus may replace the value that has to be returned.
    HWND previous = GetFocus();
    if (window == nullptr) {
        if (HWND top = TopModal()) {
            ChangeFocus(top, nullptr, FocusBy::Program);
        }
        return previous;
    }
    HWND w = LiveWindow(window);
    if (w == nullptr || w->kind == WindowKind::Desktop) {
        return nullptr;
    }
    HWND top = TopLevelOf(w);
    if (w == top) {
        // The dialog passes its focus on to the control that last had it.
        HWND control = LiveWindow(top->focus);
        // With no live control remembered, the first tab stop is used. If there is none either,
        // the focus stays as it was.
        if (control == nullptr) {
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

// ---- rectangles -------------------------------------------------------------------------

BOOL GetClientRect(HWND window, LPRECT rect)
{
    HWND w = LiveWindow(window);
    if (w == nullptr || rect == nullptr) {
        return FALSE;
    }
    // Only the size is used, since client coordinates start at 0,0 even where the client area is
    // inset in its widget.
    const QRect client = ClientRectOf(w);
    *rect = RECT{0, 0, client.width(), client.height()};
    return TRUE;
}

BOOL GetWindowRect(HWND window, LPRECT rect)
{
    HWND w = LiveWindow(window);
    if (w == nullptr || rect == nullptr) {
        return FALSE;
    }
    // The desktop must be handled first because the other branches read the widget. Top-level
    // windows add their non-client margins, while children already cover their full widget.
    if (w->kind == WindowKind::Desktop) {
        *rect = ToRect(ScreenRect());
    } else if (w->parent == nullptr) {
        *rect = ToRect(w->widget->geometry().marginsAdded(NonClientOf(w->style, w->exStyle)));
    } else {
        HWND top = TopLevelOf(w);
        const QPoint origin = top->widget->geometry().topLeft() + w->widget->mapTo(top->widget, QPoint(0, 0));
        *rect = ToRect(QRect(origin, w->widget->size()));
    }
    return TRUE;
}

BOOL MapDialogRect(HWND dialog, LPRECT rect)
{
    HWND d = LiveWindow(dialog);
    if (d == nullptr || d->kind != WindowKind::Dialog || rect == nullptr) {
        return FALSE;
    }
    // Horizontal units are quarters of baseX and vertical ones eighths of baseY. With baseX 8 and
    // baseY 16, a left of 10 and a top of 10 both become 20.
    rect->left = MulDivRound(rect->left, d->baseX, 4);
    rect->right = MulDivRound(rect->right, d->baseX, 4);
    rect->top = MulDivRound(rect->top, d->baseY, 8);
    rect->bottom = MulDivRound(rect->bottom, d->baseY, 8);
    return TRUE;
}

int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count)
{
    HWND source = from != nullptr ? LiveWindow(from) : nullptr;
    HWND target = to != nullptr ? LiveWindow(to) : nullptr;
    // A null handle means the screen, but a non-null handle that is not live fails, and the points
    // stay unchanged.
    if ((from != nullptr && source == nullptr) || (to != nullptr && target == nullptr)) {
        return 0;
    }
    // With origins (100, 50) and (30, 20) the shift is (70, 30), so point (5, 5) becomes (75, 35).
    const QPoint shift = ClientOriginOnScreen(source) - ClientOriginOnScreen(target);
    for (UINT k = 0; points != nullptr && k < count; ++k) {
        points[k].x += shift.x();
        points[k].y += shift.y();
    }
    // Packs x in the low word and y in the high word, with negatives in 16-bit form: -5 becomes
    // 0xFFFB. A result of 0 can also mean that both origins coincide.
    return MAKELONG(static_cast<WORD>(shift.x()), static_cast<WORD>(shift.y()));
}

BOOL ScreenToClient(HWND window, POINT* point)
{
    HWND w = LiveWindow(window);
    if (w == nullptr || point == nullptr) {
        return FALSE;
    }
    // Subtracts the same origin that ClientToScreen adds, so the two calls undo each other while
    // the window stays put.
    const QPoint origin = ClientOriginOnScreen(w);
    point->x -= origin.x();
    point->y -= origin.y();
    return TRUE;
}

BOOL ClientToScreen(HWND window, POINT* point)
{
    HWND w = LiveWindow(window);
    if (w == nullptr || point == nullptr) {
        return FALSE;
    }
    const QPoint origin = ClientOriginOnScreen(w);
    point->x += origin.x();
    point->y += origin.y();
    return TRUE;
}

void InitCommonControls(void)
{
    // The status bar class is always there.
}
