// Window records and their handles: what a handle names, the relations,
// styles, classes and texts of windows, sending messages, and destruction.
#include <QApplication>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <deque>

#include "platform/linux/user_internal.h"

namespace {

// Holds the handle's value rather than a record pointer, so a widget that outlives its window
// resolves to null through LiveWindow instead of to freed memory.
const char WINDOW_PROPERTY[] = "qsWindow";

// A handle is a slot's index in its low 16 bits and the slot's generation
// above them; a slot's generation grows each time it is freed, so a handle
// outlives its window without ever naming the next one. Indices start above
// zero so that no handle is null.
constexpr uintptr_t INDEX_BITS = 16;
constexpr uintptr_t INDEX_MASK = (uintptr_t(1) << INDEX_BITS) - 1;
constexpr size_t FIRST_INDEX = 0x20;
// 0x10000 - 0x20 = 65504 slots; the last one, 65503, gives index 0xFFFF, the highest that fits
// below the generation bits.
constexpr size_t MAX_SLOTS = INDEX_MASK + 1 - FIRST_INDEX;

// A null record marks a free slot. The slot itself stays in the table so that its generation is
// remembered for the next window placed there.
struct Slot {
    WindowRecord* record = nullptr;
    uintptr_t generation = 1;
};

// Allocated once and never deleted, so the table is still usable while static objects are
// destroyed at exit. A push_back may move the slots, so no Slot reference may be kept across
// NewWindowRecord.
std::vector<Slot>& Slots()
{
    static auto* table = new std::vector<Slot>;
    return *table;
}

// Freed slots are reused oldest first, so a handle's value comes back as
// late as possible.
std::deque<size_t>& FreeSlots()
{
    static auto* free = new std::deque<size_t>;
    return *free;
}

// Slot 0 in generation 1 gives 0x10020; after one reuse the same slot gives 0x20020.
HWND HandleFor(size_t slot, uintptr_t generation)
{
    return reinterpret_cast<HWND>((generation << INDEX_BITS) | (slot + FIRST_INDEX));
}

std::vector<WindowRecord*>& TopLevels()
{
    static auto* windows = new std::vector<WindowRecord*>;
    return *windows;
}

// The style as GetWindowLong reports it now.
DWORD CurrentStyle(WindowRecord* window)
{
    DWORD style = window->style;
    // The class test must come first, since DialogOf casts without checking. The bit is added to
    // the returned copy only; window->style keeps its own WS_DISABLED state for when modalDisabled
    // is back at zero.
    if (window->windowClass == &DIALOG_CLASS && DialogOf(window).modalDisabled > 0) {
        style |= WS_DISABLED;
    }
    return style;
}

const std::vector<WindowRecord*>& SiblingsOf(WindowRecord* window)
{
    return window->parent != nullptr ? window->parent->children : TopLevels();
}

// The classes every process has, as the platform registers its system and
// common control classes.
const WindowClass* const CLASSES[] = {&DIALOG_CLASS, &BUTTON_CLASS, &EDIT_CLASS, &STATIC_CLASS, &STATUS_BAR_CLASS};

// Frees the slot and the record only. The caller must already have taken the window out of
// TopLevels, and must not use its parent's child list to reach it afterwards.
void DestroyWindowRecord(WindowRecord* window)
{
    const auto value = reinterpret_cast<uintptr_t>(window->handle);
    const size_t slot = (value & INDEX_MASK) - FIRST_INDEX;
    Slots()[slot].record = nullptr;
    ++Slots()[slot].generation;
    FreeSlots().push_back(slot);
    delete window;
}

}  // namespace

// ---- classes -----------------------------------------------------------------------

const WindowClass* FindClass(const QString& name)
{
    for (const WindowClass* known : CLASSES) {
        if (name.compare(QLatin1String(known->name), Qt::CaseInsensitive) == 0) {
            return known;
        }
    }
    return nullptr;
}

// An atom of 0 in the table means the class has none, so looking up 0 finds nothing.
const WindowClass* FindClass(WORD atom)
{
    for (const WindowClass* known : CLASSES) {
        if (known->atom != 0 && known->atom == atom) {
            return known;
        }
    }
    return nullptr;
}

// ---- records and handles -------------------------------------------------------

DialogRecord& DialogOf(WindowRecord* dialog)
{
    // The cast is unchecked: pass only windows whose classData holds a DialogRecord.
    return *static_cast<DialogRecord*>(dialog->classData.get());
}

// Returns a record with a handle but no place in any list; linking it to a parent or calling
// AddTopLevel is the caller's part. Returns null when all slots are taken.
WindowRecord* NewWindowRecord(const WindowClass& windowClass)
{
    auto& table = Slots();
    size_t slot = 0;
    // With 64 or fewer free slots the table grows instead, so a freed slot waits behind at least
    // 64 others before it is reused. Once the table is full, any free slot will do.
    if (!FreeSlots().empty() && (table.size() >= MAX_SLOTS || FreeSlots().size() > 64)) {
        slot = FreeSlots().front();
        FreeSlots().pop_front();
    } else if (table.size() < MAX_SLOTS) {
        slot = table.size();
        table.push_back(Slot{});
    } else {
        return nullptr;  // every handle in use
    }
    auto* record = new WindowRecord;
    record->windowClass = &windowClass;
    record->handle = HandleFor(slot, table[slot].generation);
    table[slot].record = record;
    return record;
}

// Turns a handle into its record, or null if it names no live window. For 0x10020 the index 0x20
// is slot 0, and the generation above it, 1, must equal the slot's. Null has index 0 and is
// refused before the subtraction could wrap.
WindowRecord* LiveWindow(HWND window)
{
    const auto value = reinterpret_cast<uintptr_t>(window);
    if ((value & INDEX_MASK) < FIRST_INDEX) {
        return nullptr;
    }
    const size_t slot = (value & INDEX_MASK) - FIRST_INDEX;
    const auto& table = Slots();
    if (slot >= table.size() || table[slot].record == nullptr || table[slot].generation != value >> INDEX_BITS) {
        return nullptr;
    }
    return table[slot].record;
}

// Order matters here: WM_DESTROY and WM_NCDESTROY reach the dialog while its handle and its
// children's still resolve, then the widget goes, and the records go last.
void DestroyDialogWindow(WindowRecord* dialog)
{
    KillTimersOf(dialog->handle);
    for (WindowRecord* child : dialog->children) {
        KillTimersOf(child->handle);
    }
    const HWND handle = dialog->handle;
    DispatchToWindow(dialog, WM_DESTROY, 0, 0);
    // While this is set, the focusChanged handler returns at once, so focus moves caused by the
    // widgets' deletion do not reach ChangeFocus with a dialog half gone.
    SetTearingDown(true);
    for (WindowRecord* child : dialog->children) {
        DropMessagesFor(child->handle);
        ReleaseDcsOf(child->handle, false);
    }
    DispatchToWindow(dialog, WM_NCDESTROY, 0, 0);
    DropMessagesFor(handle);
    ReleaseDcsOf(handle, false);
    auto& list = TopLevels();
    list.erase(std::remove(list.begin(), list.end(), dialog), list.end());
    SettleSurface(dialog->widget);
    delete dialog->widget;
    if (DialogOf(dialog).ownFont != nullptr) {
        DeleteFontRecord(DialogOf(dialog).ownFont);
    }
    // DestroyWindowRecord leaves dialog->children alone, so the loop stays valid; the dialog's own
    // record holds that list and must therefore be freed after it.
    for (WindowRecord* child : dialog->children) {
        DestroyWindowRecord(child);
    }
    DestroyWindowRecord(dialog);
    SetTearingDown(false);
    // Runs the deleteLater calls still pending, for every object, rather than leaving them to the
    // event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BindWidget(QWidget* widget, WindowRecord* window)
{
    widget->setProperty(WINDOW_PROPERTY, QVariant::fromValue(reinterpret_cast<quintptr>(window->handle)));
}

// The nearest bound object on the way up decides: an inner widget of a control finds that control.
// If that window is dead the answer is null, and the search does not go on to its parents.
WindowRecord* WindowForObject(const QObject* object)
{
    for (; object != nullptr; object = object->parent()) {
        const QVariant bound = object->property(WINDOW_PROPERTY);
        if (bound.isValid()) {
            return LiveWindow(reinterpret_cast<HWND>(bound.value<quintptr>()));
        }
    }
    return nullptr;
}

WindowRecord* TopLevelOf(WindowRecord* window)
{
    while (window->parent != nullptr) {
        window = window->parent;
    }
    return window;
}

// A window counts as its own descendant; a null window gives false.
bool IsSelfOrDescendant(const WindowRecord* window, const WindowRecord* ancestor)
{
    for (; window != nullptr; window = window->parent) {
        if (window == ancestor) {
            return true;
        }
    }
    return false;
}

// With duplicate ids the first child in list order wins. A null parent is accepted, so GetDlgItem
// can pass on a dead handle's lookup unchecked.
WindowRecord* FindChildById(WindowRecord* parent, int id)
{
    if (parent == nullptr) {
        return nullptr;
    }
    // Template ids are words: -1 (IDC_STATIC) and 0xFFFF name the same control.
    const bool word = id >= -0x8000 && id <= 0xFFFF;
    for (WindowRecord* child : parent->children) {
        // For id -1 both sides become 0xFFFF, so a child stored as 65535 matches; an id such as
        // 0x10000 is compared whole and cannot match a child with id 0.
        if (word ? static_cast<WORD>(child->id) == static_cast<WORD>(id) : child->id == id) {
            return child;
        }
    }
    return nullptr;
}

const std::vector<WindowRecord*>& TopLevelWindows()
{
    return TopLevels();
}

// Newest first: this order is what GetWindow walks and what FindWindowA searches, so the latest of
// several matching windows is found.
void AddTopLevel(WindowRecord* window)
{
    TopLevels().insert(TopLevels().begin(), window);
}

// ---- messages -----------------------------------------------------------------------

LRESULT DispatchToWindow(WindowRecord* window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Runs the class procedure directly, before returning. A procedure may destroy the window, so
    // a caller that goes on using it should check the handle again, as RouteKeyMessage does.
    return window->windowClass->proc(window, message, wParam, lParam);
}

void NotifyParent(WindowRecord* control, WORD code)
{
    if (control->parent != nullptr) {
        // The id goes in the low word and the code in the high one: id 5 with code 2 gives
        // 0x00020005.
        DispatchToWindow(control->parent, WM_COMMAND, MAKEWPARAM(control->id, code),
                         reinterpret_cast<LPARAM>(control->handle));
    }
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowRecord* target = LiveWindow(window);
    return target != nullptr ? DispatchToWindow(target, message, wParam, lParam) : 0;
}

// ---- relations ----------------------------------------------------------------------

HWND GetDlgItem(HWND dialog, int id)
{
    return HandleOf(FindChildById(LiveWindow(dialog), id));
}

int GetDlgCtrlID(HWND window)
{
    WindowRecord* w = LiveWindow(window);
    return w != nullptr && w->parent != nullptr ? w->id : 0;
}

HWND GetParent(HWND window)
{
    WindowRecord* w = LiveWindow(window);
    if (w == nullptr) {
        return nullptr;
    }
    if (w->parent != nullptr) {
        return w->parent->handle;
    }
    // The owner is kept as a handle, so one already destroyed reads as null here.
    return (w->style & WS_POPUP) != 0 ? HandleOf(LiveWindow(w->owner)) : nullptr;  // popups report their owner
}

HWND GetWindow(HWND window, UINT relation)
{
    WindowRecord* w = LiveWindow(window);
    if (w == nullptr) {
        return nullptr;
    }
    if (relation == GW_OWNER) {
        return w->parent == nullptr ? HandleOf(LiveWindow(w->owner)) : nullptr;
    }
    if (relation == GW_CHILD) {
        return w->children.empty() ? nullptr : w->children.front()->handle;
    }
    const std::vector<WindowRecord*>& siblings = SiblingsOf(w);
    if (siblings.empty()) {
        return nullptr;
    }
    // A top-level window not yet passed to AddTopLevel is missing from the list: it has no next or
    // previous, though first and last still answer.
    auto at = std::find(siblings.begin(), siblings.end(), w);
    switch (relation) {
    case GW_HWNDFIRST: return siblings.front()->handle;
    case GW_HWNDLAST: return siblings.back()->handle;
    case GW_HWNDNEXT: return at != siblings.end() && at + 1 != siblings.end() ? (*(at + 1))->handle : nullptr;
    case GW_HWNDPREV: return at != siblings.end() && at != siblings.begin() ? (*(at - 1))->handle : nullptr;
    default: return nullptr;
    }
}

BOOL IsWindow(HWND window)
{
    return LiveWindow(window) != nullptr ? TRUE : FALSE;
}

// One hidden ancestor is enough to make a window invisible, whatever its own style says.
BOOL IsWindowVisible(HWND window)
{
    WindowRecord* w = LiveWindow(window);
    if (w == nullptr) {
        return FALSE;
    }
    for (; w != nullptr; w = w->parent) {
        if ((CurrentStyle(w) & WS_VISIBLE) == 0) {
            return FALSE;
        }
    }
    return TRUE;
}

// Unlike visibility, this looks at the window's own bit only: a control in a dialog disabled by a
// modal one still reports itself enabled.
BOOL IsWindowEnabled(HWND window)
{
    WindowRecord* w = LiveWindow(window);
    return w != nullptr && (CurrentStyle(w) & WS_DISABLED) == 0 ? TRUE : FALSE;
}

LONG GetWindowLongA(HWND window, int index)
{
    WindowRecord* w = LiveWindow(window);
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
    WindowRecord* w = LiveWindow(window);
    if (w == nullptr) {
        return 0;  // the buffer untouched
    }
    return CopyAnsi(w->windowClass->name, name, size);
}

HWND FindWindowA(LPCSTR className, LPCSTR windowName)
{
    const WindowClass* wanted = nullptr;
    if (className != nullptr) {
        const auto atom = reinterpret_cast<uintptr_t>(className);
        // A pointer value of at most 0xFFFF is a class atom, not an address, and must not be read
        // as a string.
        wanted = atom <= 0xFFFF ? FindClass(static_cast<WORD>(atom)) : FindClass(FromAnsi(className));
        if (wanted == nullptr) {
            return nullptr;  // no such class, so no such window
        }
    }
    const QString title = FromAnsi(windowName);
    for (WindowRecord* w : TopLevels()) {
        if (wanted != nullptr && w->windowClass != wanted) {
            continue;
        }
        // A null windowName matches any title. The comparison uses the stored text and sends no
        // WM_GETTEXT.
        if (windowName != nullptr && title.compare(w->text, Qt::CaseInsensitive) != 0) {
            continue;
        }
        return w->handle;
    }
    return nullptr;
}

// ---- text -----------------------------------------------------------------------------

BOOL SetWindowTextA(HWND window, LPCSTR text)
{
    WindowRecord* w = LiveWindow(window);
    if (w == nullptr) {
        return FALSE;
    }
    return DispatchToWindow(w, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) != 0 ? TRUE : FALSE;
}

int GetWindowTextA(HWND window, LPSTR text, int size)
{
    if (text == nullptr || size < 1) {
        return 0;
    }
    // Cleared before the lookup, so a dead handle leaves an empty string, where GetClassNameA
    // leaves the buffer as it was.
    text[0] = '\0';
    WindowRecord* w = LiveWindow(window);
    if (w == nullptr) {
        return 0;
    }
    return static_cast<int>(DispatchToWindow(w, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(text)));
}

int GetWindowTextLengthA(HWND window)
{
    WindowRecord* w = LiveWindow(window);
    return w != nullptr ? static_cast<int>(DispatchToWindow(w, WM_GETTEXTLENGTH, 0, 0)) : 0;
}
