// The window part of the Linux layer: the records behind its handles and the
// services its files share. Qt appears only here and in the layer's own
// files, never in the program's.
#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QString>

#include <memory>
#include <string>
#include <vector>

#include "platform/winapi.h"

class QApplication;
class QMenu;
class QObject;
class QPainter;
class QWidget;

// ---- window classes and records (handles.cpp) -----------------------------------

struct WindowRecord;

// A window class as the platform registers it: each class's file defines
// its row, and handles.cpp holds the table of them.
struct WindowClass {
    const char* name;  // as GetClassNameA gives it; templates may name it so
    WORD atom;         // the number templates and FindWindowA may name it by; 0: none
    // Makes the window's widget and its class record, before WM_CREATE.
    QWidget* (*create)(WindowRecord* window, QWidget* parent);
    LRESULT (*proc)(WindowRecord* window, UINT message, WPARAM wParam, LPARAM lParam);
};

extern const WindowClass DIALOG_CLASS;      // dialog_create.cpp, "#32770"
extern const WindowClass BUTTON_CLASS;      // button.cpp
extern const WindowClass EDIT_CLASS;        // edit.cpp
extern const WindowClass STATIC_CLASS;      // static.cpp
extern const WindowClass STATUS_BAR_CLASS;  // status_bar.cpp

// The registered class of that name (in any case) or atom; nullptr if none.
const WindowClass* FindClass(const QString& name);
const WindowClass* FindClass(WORD atom);

// A window class's own state; each class defines its record in its own file.
struct ClassRecord {
    virtual ~ClassRecord() = default;
};

struct WindowRecord {
    HWND handle = nullptr;  // the value the program holds
    const WindowClass* windowClass = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    int id = 0;
    WindowRecord* parent = nullptr;  // child windows
    HWND owner = nullptr;            // top-level windows
    std::vector<WindowRecord*> children;
    QWidget* widget = nullptr;  // owned through the top-level widget
    QString text;
    HFONT font = nullptr;
    std::unique_ptr<ClassRecord> classData;
};

// The dialog class's record (message boxes are dialogs too).
struct DialogRecord : ClassRecord {
    DLGPROC proc = nullptr;
    int baseX = 0;
    int baseY = 0;
    HFONT ownFont = nullptr;  // the template's font, freed with the dialog
    HWND focus = nullptr;     // kept while the dialog is inactive
    HWND savedFocus = nullptr;  // given by the dialog manager at set-up; SetFocus on the dialog returns there
    // The push button keyboard navigation made the default; null: defId's.
    HWND navigatedDefault = nullptr;
    HICON bigIcon = nullptr;
    HICON smallIcon = nullptr;
    WORD defId = IDOK;
    bool shown = false;
    bool ended = false;
    INT_PTR result = 0;
    int modalDisabled = 0;        // owned modal windows running
    bool ownerReleased = false;   // EndDialog has enabled the owner again
    QPainter* painter = nullptr;  // set while the dialog's paint event runs
    QRect paintRect;
};

DialogRecord& DialogOf(WindowRecord* dialog);

// A new record with a handle of its own; DestroyWindowRecord frees both.
WindowRecord* NewWindowRecord(const WindowClass& windowClass);
// The record if the handle names a live window, else nullptr: stale, null and
// made-up handles fail quietly. A destroyed window's handle never names a
// live window again.
WindowRecord* LiveWindow(HWND window);
inline HWND HandleOf(const WindowRecord* window) { return window != nullptr ? window->handle : nullptr; }
// WM_DESTROY, WM_NCDESTROY and the teardown of a dialog with its controls.
void DestroyDialogWindow(WindowRecord* dialog);

// The record behind a widget or any of its Qt-made descendants.
WindowRecord* WindowForObject(const QObject* object);
void BindWidget(QWidget* widget, WindowRecord* window);

WindowRecord* TopLevelOf(WindowRecord* window);
bool IsSelfOrDescendant(const WindowRecord* window, const WindowRecord* ancestor);
WindowRecord* FindChildById(WindowRecord* parent, int id);

// Top-level windows, newest (topmost) first.
const std::vector<WindowRecord*>& TopLevelWindows();
void AddTopLevel(WindowRecord* window);

// The window's class procedure; a dialog's is its DialogProc before the
// default one.
LRESULT DispatchToWindow(WindowRecord* window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DialogWindowProc(WindowRecord* dialog, UINT message, WPARAM wParam, LPARAM lParam);
// WM_COMMAND with (id, code) from a control to its parent.
void NotifyParent(WindowRecord* control, WORD code);

// ---- the default window procedure (defwnd.cpp) ---------------------------------

// The default window procedure's share of a control's messages: text from
// `text`, the font, the system keys and the Menu key's WM_CONTEXTMENU.
// False for any other message.
bool DefControlMessage(WindowRecord* window, UINT message, WPARAM wParam, LPARAM lParam, const QString& text,
                       LRESULT* result);

// The default window procedure's system keys, for any window: Alt+F4 asks
// its top-level window to close, Alt+Space for its system menu (through
// WM_SYSCOMMAND), Shift+F10 the window itself for its context menu
// (WM_CONTEXTMENU). False for any other key.
bool DefSystemKey(WindowRecord* window, UINT message, WPARAM wParam, LPARAM lParam);

// ---- display and application (display.cpp) ---------------------------------

// Creates QApplication on first use; nullptr, after one line on stderr,
// when no display or platform plugin can be used.
QApplication* EnsureApp();
// True while records are being torn down: Qt's signals are ignored then.
bool TearingDown();
void SetTearingDown(bool on);
// Before a shown top-level's surface goes (hidden or deleted): on Wayland,
// waits until the compositor has answered its last frame.
void SettleSurface(QWidget* widget);

// ---- accessibility (accessible.cpp) -------------------------------------------

// Lets screen readers see dialogs, message boxes and status bars for what
// they are; installed with the application.
void InstallAccessibility();
void ExposeAsAlert(WindowRecord* box);
// A window's or a status part's text has changed: readers are told, as
// the platform tells them of a new name.
void WindowNameChanged(WindowRecord* window);
void StatusPartChanged(WindowRecord* bar, int part);

// ---- ANSI text (ansi_text.cpp) -------------------------------------------------

// ANSI text is in the kernel's ANSI code page (Windows-1252); characters it
// lacks come back as '?'. nullptr reads as empty.
QString FromAnsi(const char* text);
std::string ToAnsi(const QString& text);
// Copies into a buffer of `size` bytes, always NUL-terminated; returns the
// bytes copied (0 if size < 1).
int CopyAnsi(const std::string& text, char* buffer, int size);

// ---- geometry (geometry.cpp) -------------------------------------------------

// The platform's classic non-client metrics at 96 dpi.
constexpr int CAPTION_HEIGHT = 19;
constexpr int FIXED_FRAME = 3;
constexpr int SIZING_FRAME = 4;
constexpr int CLIENT_EDGE = 2;

int MulDivRound(int number, int numerator, int denominator);
// What AdjustWindowRectEx adds around a client area of this style; a
// top-level window's rectangle is its client area grown by it, whatever
// frame the window manager draws.
QMargins NonClientOf(DWORD style, DWORD exStyle);
// The client area within the window's widget, and its origin on screen.
QRect ClientRectOf(WindowRecord* window);
QPoint ClientOriginOnScreen(WindowRecord* window);  // nullptr: the screen
void PlaceTopLevel(WindowRecord* window, const QRect& client);  // client area on the screen
// A title bar of the layer's own where Qt's would be wrong (caption.cpp);
// the client area lies below its height.
void WearOwnCaption(WindowRecord* window);
int CaptionHeightOf(const QWidget* widget);

// ---- posted messages, timers, modal loops (queue.cpp) -----------------------------

void QueueMessage(const MSG& msg);
// The oldest posted message, taken off the queue; false if none waits.
bool TakeQueuedMessage(MSG* msg);
void DropMessagesFor(HWND window);
void WakeLoop();
void KillTimersOf(HWND window);
// WM_TIMER for the timer due longest, to its callback or window; false if
// none is due.
bool DispatchDueTimer();

// Modal loops: the innermost is at the back.
WindowRecord* TopModal();
WindowRecord* ActiveModal();  // the innermost modal window that is showing
// The innermost modal window not yet ended, shown or about to be: input
// typed meanwhile is its.
WindowRecord* RunningModal();
// What DialogBox does once the window and its controls exist: WM_INITDIALOG,
// the first focus, showing, the loop until EndDialog, and the teardown.
INT_PTR RunModalDialog(WindowRecord* dialog, LPARAM initParam);

// ---- input (input.cpp) ---------------------------------------------------------------

// Routes Qt's keys and focus changes into the layer.
void InstallInputRouting(QApplication* app);
bool ShiftDown();
bool IsKeyboardMessage(UINT message);
// Qt's key for a virtual key; 0 for one it lacks.
int QtKeyOf(WPARAM vk);
// A key message as the modal loop treats it: IsDialogMessage first, then
// DispatchMessage and TranslateMessage's character, posted or sent.
void RouteKeyMessage(const MSG& msg, bool shift, bool posted);

// ---- menus (menu.cpp) ------------------------------------------------------------------

// Shows a popup menu at a screen point and runs its loop until it closes:
// posted keys go to the menu, other posted messages to their windows.
void RunPopupMenu(QMenu* menu, const QPoint& at);
// The dialog's system menu, in a menu loop of its own.
void RunSystemMenu(WindowRecord* dialog);

// ---- the dialog manager (dialog_manager.cpp) ---------------------------------

// Only the dialog manager's keyboard navigation (Tab, WM_NEXTDLGCTL) makes
// a push button the default, as on the platform; the focus a dialog opens
// with, SetFocus, clicks and BM_CLICK leave the default to the default id.
// Initial selects an edit's text as DialogManager does.
enum class FocusBy { Program, DialogManager, Qt, Initial };
void ChangeFocus(WindowRecord* dialog, WindowRecord* to, FocusBy by);
// IsDialogMessage's share of a key message for the dialog: true if taken.
bool IsDialogKey(WindowRecord* dialog, const MSG& msg, bool shift);
void MoveTabFocus(WindowRecord* dialog, bool backwards);
WindowRecord* FirstTabStop(WindowRecord* dialog);
// What a control answers WM_GETDLGCODE, for a key message or none.
LRESULT DialogCodeOf(WindowRecord* control, const MSG* msg);
bool IsPushButton(WindowRecord* window);
bool IsEnabled(WindowRecord* window);
void SetTitle(WindowRecord* window);

// ---- dialog creation (dialog_create.cpp) --------------------------------------

// A new top-level dialog record and its widget, sized and placed; no
// controls yet. windowAt nullptr: centred on the screen.
WindowRecord* NewDialog(DWORD style, DWORD exStyle, const QSize& client, const QPoint* windowAt, HWND owner,
                        DLGPROC proc, const QString& title, const QFont& font);

struct NewControl {
    const WindowClass* windowClass = &BUTTON_CLASS;
    DWORD style = 0;
    DWORD exStyle = 0;
    int id = 0;
    QRect rect;  // client pixels of the parent
    QString text;
};
// Creates a control of the dialog; the control's class sets itself up on
// WM_CREATE (the status bar places itself).
WindowRecord* CreateControl(WindowRecord* dialog, const NewControl& made);

// ---- gdi objects (gdi.cpp) -----------------------------------------------------

struct QsGdiHandle {
    enum class Kind { Font } kind = Kind::Font;
};

struct QsFontHandle : QsGdiHandle {
    QFont font;
};

struct QsIconHandle {
    QIcon icon;
};

class QImage;
struct QsDcHandle {
    HWND window = nullptr;        // nullptr: the screen
    QPainter* painter = nullptr;  // the paint event's, or the scratch one
    QImage* scratch = nullptr;    // where drawing outside a paint event goes
    QPainter* scratchPainter = nullptr;
    bool fromBeginPaint = false;
};

// Live GDI records; stale and made-up handles read as nullptr.
enum class RecordType { Font, Icon, Dc };
void RegisterRecord(const void* record, RecordType type);
void UnregisterRecord(const void* record);
HFONT LiveFont(const void* font);
HICON LiveIcon(const void* icon);
HDC LiveDc(HDC dc);

QColor SysColor(int index);
HFONT NewFont(const QFont& font);
void DeleteFontRecord(HFONT font);
QFont FontOf(HFONT font);  // the application's font for nullptr
void DialogBaseUnits(const QFont& font, int* baseX, int* baseY);
// The base units of a template without a font of its own: the platform's
// for its system font.
void SystemFontBaseUnits(int* baseX, int* baseY);
// The brush of a system colour, one per colour for the process's life.
HBRUSH SysColorBrush(int index);

// ---- painting (paint.cpp) ---------------------------------------------------------

// Paint DCs of a dialog whose paint event ends; window DCs of a window that
// goes away.
void ReleaseDcsOf(HWND window, bool paintOnly);
