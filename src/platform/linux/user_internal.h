// The window part of the Linux layer: the records behind its handles and the
// services its sources share. Qt appears only here and in the layer's own
// sources, never in the program's.
#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QString>

#include <string>
#include <vector>

#include "platform/winapi.h"

// Platform values the layer uses in more than one place but the program
// itself never names, so winapi_linux.h does not declare them.
constexpr UINT WM_NEXTDLGCTL = 0x0028;
constexpr DWORD SS_ICON = 0x0003;
constexpr DWORD SS_NOPREFIX = 0x0080;

class QApplication;
class QImage;
class QObject;
class QPainter;
class QWidget;

// ---- records ------------------------------------------------------------

enum class WindowKind { Desktop, Dialog, Button, Edit, Static, StatusBar };

struct StatusPart {
    QString text;
    WORD type = 0;  // SBT_* drawing type, as SB_GETTEXT reports it
};

struct QsWindowHandle {
    WindowKind kind = WindowKind::Dialog;
    DWORD style = 0;
    DWORD exStyle = 0;
    int id = 0;
    HWND parent = nullptr;  // child windows
    HWND owner = nullptr;   // top-level windows
    std::vector<HWND> children;
    QWidget* widget = nullptr;  // owned through the top-level widget
    QString text;
    HFONT font = nullptr;

    // Dialogs (message boxes are dialogs too).
    DLGPROC proc = nullptr;
    int baseX = 0;
    int baseY = 0;
    HFONT ownFont = nullptr;  // the template's font, freed with the dialog
    HWND focus = nullptr;     // kept while the dialog is inactive
    bool focusTakesDefault = false;  // false for the focus the dialog opened with
    HICON bigIcon = nullptr;
    HICON smallIcon = nullptr;
    WORD defId = IDOK;
    bool shown = false;
    bool ended = false;
    INT_PTR result = 0;
    int modalDisabled = 0;  // owned modal windows running
    QPainter* painter = nullptr;  // set while the dialog's paint event runs
    QRect paintRect;
    bool isMessageBox = false;
    UINT boxType = 0;

    // Buttons.
    bool pushed = false;

    // Edits: the text as the program sees it (CR LF line breaks).
    QString editText;
    bool settingText = false;

    // Status bars.
    std::vector<int> edges{-1};
    std::vector<StatusPart> parts{StatusPart{}};
};

struct QsGdiHandle {
    enum class Kind { Font } kind = Kind::Font;
};

struct QsFontHandle : QsGdiHandle {
    QFont font;
};

struct QsIconHandle {
    QIcon icon;
};

struct QsDcHandle {
    HWND window = nullptr;        // nullptr: the screen
    QPainter* painter = nullptr;  // the paint event's, or the scratch one
    QImage* scratch = nullptr;    // where drawing outside a paint event goes
    QPainter* scratchPainter = nullptr;
    bool fromBeginPaint = false;
};

// ---- registry of live records ---------------------------------------------

enum class RecordType { Window, Font, Icon, Dc };

void RegisterRecord(const void* record, RecordType type);
void UnregisterRecord(const void* record);
bool IsLiveRecord(const void* record, RecordType type);

// The record if live, else nullptr: stale and null handles fail quietly.
HWND LiveWindow(HWND window);
HFONT LiveFont(const void* font);
HICON LiveIcon(const void* icon);
HDC LiveDc(HDC dc);

// ---- application ------------------------------------------------------------

// Creates QApplication on first use; exits with one line on stderr when no
// display can be opened.
QApplication* EnsureApp();
// True while records are being torn down: Qt's signals are ignored then.
bool TearingDown();
void SetTearingDown(bool on);

// ---- text -----------------------------------------------------------------

// ANSI text is in the kernel's ANSI code page (Windows-1252); characters it
// lacks come back as '?'. nullptr reads as empty.
QString FromAnsi(const char* text);
std::string ToAnsi(const QString& text);
// Copies into a buffer of `size` bytes, always NUL-terminated; returns the bytes copied (0 if size < 1).
int CopyAnsi(const std::string& text, char* buffer, int size);

int MulDivRound(int number, int numerator, int denominator);

// ---- windows ----------------------------------------------------------------

// Window procedures: a dialog's is its DialogProc before the default one.
LRESULT DispatchToWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DialogWindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT EditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT StaticProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT StatusProc(HWND bar, UINT message, WPARAM wParam, LPARAM lParam);

// WM_COMMAND with (id, code) from a control to its parent.
void NotifyParent(HWND control, WORD code);

// The record behind a widget or any of its Qt-made descendants.
HWND WindowForObject(const QObject* object);
void BindWidget(QWidget* widget, HWND window);

HWND TopLevelOf(HWND window);
bool IsSelfOrDescendant(HWND window, HWND ancestor);
HWND FindChildById(HWND parent, int id);
const char* ClassNameOf(const QsWindowHandle* window);

// Top-level windows, newest (topmost) first.
const std::vector<HWND>& TopLevelWindows();
void AddTopLevel(HWND window);
void RemoveTopLevel(HWND window);

// Modal loops: the innermost is at the back.
HWND TopModal();
HWND ActiveModal();  // the innermost modal window that is showing
void PushModal(HWND dialog);
void PopModal(HWND dialog);

// What AdjustWindowRectEx adds around a client area of this style, with the
// platform's classic 96-dpi metrics; a top-level window's rectangle is its
// client area grown by it, whatever frame the window manager draws.
QMargins NonClientOf(DWORD style, DWORD exStyle);

// The client area within the window's widget, and its origin on screen.
QRect ClientRectOf(HWND window);
QPoint ClientOriginOnScreen(HWND window);

// ---- focus and the dialog manager -------------------------------------------

// Initial: the focus a dialog opens with, which (as on the platform) does
// not make a push button the default; otherwise as DialogManager.
enum class FocusBy { Program, DialogManager, Qt, Initial };
void ChangeFocus(HWND dialog, HWND to, FocusBy by);
// Keyboard messages as IsDialogMessage and TranslateMessage treat them;
// `posted` decides whether the translated character is posted or sent.
void HandleKeyMessage(const MSG& msg, bool shift, bool posted);
bool ShiftDown();
void MoveTabFocus(HWND dialog, bool backwards);
void PressDefaultButton(HWND dialog);
HWND FirstTabStop(HWND dialog);

// ---- message queue and modal loop -------------------------------------------

void QueueMessage(const MSG& msg);
void DropMessagesFor(HWND window);
bool HasQueuedTimer(HWND window, UINT_PTR id);
void DropTimerMessages(HWND window, UINT_PTR id);
void WakeLoop();
void RunModalLoop(HWND dialog);

// ---- controls -----------------------------------------------------------------

struct NewControl {
    WindowKind kind = WindowKind::Button;
    DWORD style = 0;
    DWORD exStyle = 0;
    int id = 0;
    QRect rect;  // client pixels of the parent
    QString text;
};
// Creates a control of the dialog; the status bar places itself.
HWND CreateControl(HWND dialog, const NewControl& made);
void PlaceStatusBar(HWND bar);
QRect StatusPartRect(HWND bar, int part);
void EditSelectAll(HWND edit);
void SetStaticIcon(HWND control, const QIcon& icon);

// ---- timers -----------------------------------------------------------------

void KillTimersOf(HWND window);

// ---- gdi ----------------------------------------------------------------------

QColor SysColor(int index);
HFONT NewFont(const QFont& font);
void DeleteFontRecord(HFONT font);
QFont FontOf(HFONT font);  // the application's font for nullptr
void DialogBaseUnits(const QFont& font, int* baseX, int* baseY);
// Paint DCs of a dialog whose paint event ends; window DCs of a window that
// goes away.
void ReleaseDcsOf(HWND window, bool paintOnly);
