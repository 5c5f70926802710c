// Declarations of our Windows API subset for Linux; numbers are the
// platform's documented values. Included only through platform/winapi.h.
//
// What the layer implements, and where:
//   kernel.cpp           GetModuleHandleA, ExitProcess, GlobalAlloc/Free/Lock/
//                        Unlock (fixed and moveable; large blocks mapped),
//                        GetACP and both text conversions (Windows-1252 with
//                        best fit), GetTickCount, Sleep, Get/SetPriorityClass
//                        (the strongest class every thread accepts, given to
//                        all, and reported as granted)
//   display.cpp          starting Qt on a usable display, else one line on stderr
//   handles.cpp          window records behind handles (index + generation):
//                        relations, styles, class names, text, FindWindowA,
//                        SendMessageA, the destruction of a window; the table
//                        of window classes, each row defined in its class's file
//   defwnd.cpp           the default window procedure: text, font, the system
//                        keys (Alt+F4, Alt+Space, Shift+F10)
//   geometry.cpp         client and window rectangles, MapDialogRect,
//                        MapWindowPoints, screen/client points, GetSystemMetrics
//   ansi_text.cpp        the program's ANSI text (Windows-1252) to and from Qt's strings
//   queue.cpp            PostMessageA, SetTimer/KillTimer, the modal loop (posted
//                        messages, then input and WM_PAINT, then WM_TIMER; the
//                        dialog shown once nothing waits), EndDialog
//   input.cpp            Qt's keys, clicks and focus changes as the platform's
//                        messages; the modality of the layer's windows;
//                        keybd_event and mouse_event, read by the loop in turn
//   menu.cpp             popup menus and their loop, the system menu
//   dialog_template.cpp  reading DLGTEMPLATE and DLGTEMPLATEEX, bounded by a block
//   dialog_create.cpp    DialogBoxIndirectParamA: a dialog and its controls;
//                        the dialog class's row
//   dialog_manager.cpp   the default dialog procedure: focus, tab order, default
//                        push button, dialog keys; GetFocus/SetFocus/GetActiveWindow
//   message_box.cpp      MessageBoxA
//   button.cpp edit.cpp static.cpp status_bar.cpp   one file per window class
//   paint.cpp            device contexts, BeginPaint/EndPaint, DrawEdge, GetPixel,
//                        InvalidateRect, UpdateWindow
//   gdi.cpp              stock fonts, LoadIconA, system colours
//   clipboard.cpp        Open/Empty/CloseClipboard, SetClipboardData (CF_TEXT)
//   accessible.cpp       no call: what screen readers see through Qt (AT-SPI):
//                        dialogs, message boxes as alerts, status bars and parts
//
// The case that holds each declared call, message and notification, run
// natively and as the Windows build under Wine (tests/platform unless
// named; "c-" is conformance_; ui is tests/ui/dialog_test):
//   GetModuleHandleA GetTickCount Sleep      c-kernel ProcessTest.ModuleAndTicks
//   ExitProcess                              c-kernel ProcessDeathTest.ExitProcessGivesItsCode
//   GlobalAlloc/Free/Lock/Unlock             c-kernel GlobalMemoryTest.*
//   GetACP MultiByteToWideChar               c-kernel CodePageTest.*, kernel AnsiCodePageTest.*
//   WideCharToMultiByte                      c-kernel BestFitTest.LookAlikeOrDefault, CodePageTest.*
//   GetCurrentProcess Get/SetPriorityClass   c-kernel PriorityClassTest.*
//   DialogBoxIndirectParamA EndDialog        layer LifecycleTest.*, template_reader_test
//   GetDlgItem GetDlgCtrlID GetWindowLongA   layer LifecycleTest.ReportedStyles, KeyTest.TabOrder
//   SendMessageA PostMessageA                c-controls ButtonMessageTest.MouseMessagesClick
//   Set/GetWindowTextA GetWindowTextLengthA  layer TextTest.RoundTripsOnEverySurface, TextBufferTest.*
//   GetClassNameA                            layer LifecycleTest.ReportedStyles
//   GetParent GetWindow                      c-controls WindowRelationTest.SiblingsChildAndOwner
//   IsWindow IsWindowVisible IsWindowEnabled layer MessageBoxTest.Structure, HandleTest.*
//   GetActiveWindow FindWindowA              layer MessageBoxTest.*, c-dialog FocusTest.AMessageBoxLeaves...
//   MessageBoxA, its types and icons         layer DismissalTest.*, c-controls BoxButtonsTest.*, BoxIconTest.*
//   GetFocus SetFocus                        c-dialog FocusTest.*
//   LoadIconA                                layer IconTest.OneHandleAndReplacement
//   BeginPaint EndPaint DrawEdge GetPixel    layer EdgeTest.RingsAndCorners
//   InvalidateRect UpdateWindow              large_controls_test, layer EdgeTest.RingsAndCorners
//   GetClientRect GetWindowRect              c-edit EditFrameTest.ClientEdgeScrollBarAndFirstCharacter
//   ClientToScreen ScreenToClient            c-controls CoordinateTest.MapBetweenWindows
//   MapWindowPoints                          c-controls CoordinateTest.MapBetweenWindows
//   MapDialogRect                            layer DialogUnitTest.*, c-dialog DialogFontTest.WithoutSetFont
//   GetSystemMetrics                         ui StartUpTest.SizedFromTheTemplateAndCentred
//   GetSysColor                              layer StatusBarTest.PartLines, EdgeTest.RingsAndCorners
//   SetTimer KillTimer                       layer TimerTest.*
//   GetDC ReleaseDC                          layer BadObjectTest.DcFontAndIcon, c-dialog DefaultAnswerTest.*
//   Open/Empty/CloseClipboard                look PasteTest.AtTheCaret
//   SetClipboardData                         look PasteTest.AtTheCaret
//   GetStockObject                           c-edit EditFrameTest.*, layer BadObjectTest.DcFontAndIcon
//   InitCommonControls                       c-status StatusPartReadTest.*
//   WM_CREATE WM_SIZE WM_NCDESTROY WM_DESTROY  c-controls LifeMessageTest.CreateSizeDestroy
//   WM_INITDIALOG WM_SHOWWINDOW              layer LifecycleTest.InitShowDestroy
//   WM_SETTEXT WM_GETTEXTLENGTH              layer TextTest.RoundTripsOnEverySurface
//   WM_GETTEXT                               c-controls TextMessageTest.GetTextCopiesAndCounts
//   WM_PAINT                                 layer EdgeTest.RingsAndCorners
//   WM_CLOSE                                 layer DismissalTest.Returns, c-dialog DefaultAnswerTest.Close...
//   WM_ERASEBKGND WM_VKEYTOITEM WM_CHARTOITEM c-dialog DefaultAnswerTest.ListQuestionsAndErase
//   WM_COMPAREITEM WM_QUERYDRAGICON          c-dialog DefaultAnswerTest.ListQuestionsAndErase
//   WM_CTLCOLORSTATIC WM_CTLCOLORMSGBOX      c-dialog DefaultAnswerTest.ControlColourIsABrush
//   WM_NEXTDLGCTL                            c-dialog FocusTest.NextDlgCtlToADisabledControlDoesNothing
//   WM_SETFONT WM_GETFONT                    layer EditTest.FontRoundTrip, c-dialog DialogFontTest.*
//   WM_SETICON WM_GETICON                    layer IconTest.OneHandleAndReplacement
//   WM_CONTEXTMENU WM_PASTE                  look ContextMenuTest.KeysGoToTheMenu, PasteTest.AtTheCaret
//   WM_KEYDOWN WM_KEYUP WM_CHAR              layer KeyMessageTest.Effects, EditTest.TypedBytes
//   WM_SYSKEYDOWN WM_SYSKEYUP WM_SYSCHAR     system_keys_test SystemMenuTest.* (SysCharSpaceOpensTheMenu posts WM_SYSCHAR itself)
//   WM_SYSCOMMAND WM_ENTER/EXITMENULOOP      system_keys_test SystemMenuTest.AltSpaceOpensTheMenuItsCloseCloses
//   WM_COMMAND WM_TIMER                      layer TimerTest.WindowTimerMessages, KeyMessageTest.Effects
//   WM_LBUTTONDOWN WM_LBUTTONUP BN_CLICKED   c-controls ButtonMessageTest.MouseMessagesClick
//   BM_GETSTATE BM_SETSTATE                  c-controls ButtonMessageTest.SetStatePushesWithoutClicking
//   BM_CLICK                                 layer KeyTest.PushedStateAndClick
//   EM_GETSEL EM_SETSEL                      layer EditTest.LineBreaksLinesAndPositions, c-edit EditSelectionTest.*
//   EM_GETLINECOUNT EM_LINEINDEX             c-edit LineBreakTest.LinesStartsAndLengths
//   EM_LINELENGTH EM_POSFROMCHAR             c-edit EditLineTest.CaretLineAndPositions
//   EN_SETFOCUS EN_KILLFOCUS                 layer KeyTest.PushedStateAndClick
//   EN_CHANGE EN_UPDATE                      layer EditTest.ChangeNotifications
//   DM_GETDEFID DM_SETDEFID                  c-dialog DefaultAnswerTest.DefaultId
//   SB_SETTEXTA SB_GETTEXTA SB_GETTEXTLENGTHA c-status StatusPartReadTest.AnswerAndBuffer
//   SB_SIMPLEID                              c-status StatusSimpleIdTest.TheSimplePart
//   SB_SETPARTS SB_GETPARTS SB_GETRECT       layer StatusBarTest.Parts
//   SB_GETBORDERS                            layer StatusBarTest.Parts
//   keybd_event (Shift+F10, the Menu key)    system_input_test MenuKeyTest.OpensTheEditsContextMenu
//   mouse_event                              system_input_test ClickBehindTest.BoxStaysActiveAndTheDialogKeepsItsFocus
//   BM_SETSTYLE                              dialog_order_test ButtonStyleTest.SetStyleChangesTheTypeOnly
//   STM_SETICON                              dialog_order_test StaticIconTest.SetIconAnswersThePreviousIcon
//   WM_GETDLGCODE and its DLGC_ answers      c-dlgcode DlgCodeTest.*, DlgCodeFollowTest.*, DlgCodeKeyTest.*
//   WM_SETFOCUS WM_KILLFOCUS                 c-dlgcode FocusMessageTest.AnEditNotifiesItsParent
//   WM_NCCALCSIZE                            c-edit EditFrameTest.NonClientAnswerIsTheClientRect
// and the order of things, held the same way:
//   showing once the queue first runs empty  dialog_order_test ShowOrderTest.*
//   WM_SETFONT before the controls and init  dialog_order_test TemplateFontTest.*
//   EN_KILLFOCUS in EndDialog, focus and DM_GETDEFID after it
//                                            dialog_order_test EndOrderTest.FocusedEditLosesTheFocusInEndDialog
//   posted messages, then WM_PAINT, then WM_TIMER
//                                            queue_order_test QueueOrderTest.PaintAfterPostedMessagesBeforeTimers
//   handles dead when their slots are reused handles_test HandleReuseTest.OldHandlesStayDeadWhenTheirSlotsAreReused
//   keys typed past the one that ends a box  system_input_test TypedAheadTest.KeysPastTheBoxsEnterGoToTheDialog
// Where Wine departs from the documentation the layer follows the
// documentation, and the case skips under Wine, saying why: WM_CLOSE with a
// disabled Cancel (c-dialog DefaultAnswerTest.CloseWithCancelDisabledPostsNothing)
// and EM_GETSEL past 65,535 (c-edit EditSelectionTest.FarPositionsAnswerMinusOne).
#pragma once

#include <cstddef>
#include <cstdint>

#define CALLBACK

typedef int BOOL;
typedef BOOL* LPBOOL;
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef int INT;
typedef unsigned int UINT;
typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
typedef ULONG_PTR DWORD_PTR;
typedef size_t SIZE_T;
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;
typedef char CHAR;
typedef char16_t WCHAR;
typedef CHAR* LPSTR;
typedef const CHAR* LPCSTR;
typedef WCHAR* LPWSTR;
typedef const WCHAR* LPCWSTR;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef void* HANDLE;

// Distinct opaque handle types; the layer's records stay private to it.
typedef struct QsWindowHandle* HWND;
typedef struct QsModuleHandle* HINSTANCE;
typedef HINSTANCE HMODULE;
typedef struct QsIconHandle* HICON;
typedef struct QsGdiHandle* HGDIOBJ;
typedef struct QsFontHandle* HFONT;
typedef struct QsDcHandle* HDC;
typedef struct QsMenuHandle* HMENU;
typedef HANDLE HGLOBAL;

#define TRUE 1
#define FALSE 0

#define LOWORD(l) ((WORD)(((DWORD_PTR)(l)) & 0xffff))
#define HIWORD(l) ((WORD)((((DWORD_PTR)(l)) >> 16) & 0xffff))
#define LOBYTE(w) ((BYTE)(((DWORD_PTR)(w)) & 0xff))
#define HIBYTE(w) ((BYTE)((((DWORD_PTR)(w)) >> 8) & 0xff))
#define MAKEWORD(a, b) ((WORD)(((BYTE)(((DWORD_PTR)(a)) & 0xff)) | ((WORD)((BYTE)(((DWORD_PTR)(b)) & 0xff))) << 8))
#define MAKELONG(a, b) ((LONG)(((WORD)(((DWORD_PTR)(a)) & 0xffff)) | ((DWORD)((WORD)(((DWORD_PTR)(b)) & 0xffff))) << 16))
#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)MAKELONG(l, h))
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)MAKELONG(l, h))
#define MAKEINTRESOURCEA(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
typedef RECT* LPRECT;

struct POINT {
    LONG x;
    LONG y;
};

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
};
typedef PAINTSTRUCT* LPPAINTSTRUCT;

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};

// Dialog templates (the bytes, 2-byte packed as the platform lays them out).
#pragma pack(push, 2)
struct DLGTEMPLATE {
    DWORD style;
    DWORD dwExtendedStyle;
    WORD cdit;
    short x;
    short y;
    short cx;
    short cy;
};
struct DLGITEMTEMPLATE {
    DWORD style;
    DWORD dwExtendedStyle;
    short x;
    short y;
    short cx;
    short cy;
    WORD id;
};
#pragma pack(pop)
typedef const DLGTEMPLATE* LPCDLGTEMPLATEA;

typedef INT_PTR (*DLGPROC)(HWND, UINT, WPARAM, LPARAM);
typedef void (*TIMERPROC)(HWND, UINT, UINT_PTR, DWORD);

// ---- kernel -----------------------------------------------------------
#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040

#define NORMAL_PRIORITY_CLASS 0x00000020
#define IDLE_PRIORITY_CLASS 0x00000040
#define HIGH_PRIORITY_CLASS 0x00000080
#define REALTIME_PRIORITY_CLASS 0x00000100
#define BELOW_NORMAL_PRIORITY_CLASS 0x00004000
#define ABOVE_NORMAL_PRIORITY_CLASS 0x00008000

#define CP_ACP 0
#define MB_PRECOMPOSED 0x00000001

HMODULE GetModuleHandleA(LPCSTR moduleName);
[[noreturn]] void ExitProcess(UINT exitCode);
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
HGLOBAL GlobalFree(HGLOBAL memory);
LPVOID GlobalLock(HGLOBAL memory);
BOOL GlobalUnlock(HGLOBAL memory);
UINT GetACP(void);
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int textLength,
                        LPWSTR wide, int wideLength);
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideLength, LPSTR text,
                        int textLength, LPCSTR defaultChar, LPBOOL usedDefaultChar);
DWORD GetTickCount(void);
HANDLE GetCurrentProcess(void);
BOOL SetPriorityClass(HANDLE process, DWORD priorityClass);
DWORD GetPriorityClass(HANDLE process);
void Sleep(DWORD milliseconds);

// ---- user -------------------------------------------------------------
typedef DWORD COLORREF;
typedef struct QsBrushHandle* HBRUSH;

#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L

#define WS_EX_DLGMODALFRAME 0x00000001L
#define WS_EX_NOPARENTNOTIFY 0x00000004L
#define WS_EX_WINDOWEDGE 0x00000100L
#define WS_EX_CLIENTEDGE 0x00000200L
#define WS_EX_CONTROLPARENT 0x00010000L

#define DS_ABSALIGN 0x0001L
#define DS_3DLOOK 0x0004L
#define DS_FIXEDSYS 0x0008L
#define DS_SETFONT 0x0040L
#define DS_MODALFRAME 0x0080L
#define DS_NOIDLEMSG 0x0100L
#define DS_CENTER 0x0800L

#define BS_PUSHBUTTON 0x00000000L
#define BS_DEFPUSHBUTTON 0x00000001L
#define BS_TYPEMASK 0x0000000FL

#define SS_ICON 0x00000003L
#define STM_SETICON 0x0170
#define SS_TYPEMASK 0x0000001FL
#define SS_NOPREFIX 0x00000080L

#define ES_MULTILINE 0x0004L
#define ES_AUTOHSCROLL 0x0080L
#define ES_READONLY 0x0800L
#define ES_WANTRETURN 0x1000L

// What a control answers WM_GETDLGCODE: the keys it keeps from the dialog
// manager, and what it is to it.
#define DLGC_WANTARROWS 0x0001
#define DLGC_WANTALLKEYS 0x0004
#define DLGC_HASSETSEL 0x0008
#define DLGC_DEFPUSHBUTTON 0x0010
#define DLGC_UNDEFPUSHBUTTON 0x0020
#define DLGC_WANTCHARS 0x0080
#define DLGC_STATIC 0x0100
#define DLGC_BUTTON 0x2000

#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_SIZE 0x0005
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_ERASEBKGND 0x0014
#define WM_SHOWWINDOW 0x0018
#define WM_NEXTDLGCTL 0x0028
#define WM_VKEYTOITEM 0x002E
#define WM_CHARTOITEM 0x002F
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
#define WM_QUERYDRAGICON 0x0037
#define WM_COMPAREITEM 0x0039
#define WM_CONTEXTMENU 0x007B
#define WM_GETICON 0x007F
#define WM_SETICON 0x0080
#define WM_NCDESTROY 0x0082
#define WM_NCCALCSIZE 0x0083
#define WM_GETDLGCODE 0x0087
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_CTLCOLORMSGBOX 0x0132
#define WM_CTLCOLORSTATIC 0x0138
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_ENTERMENULOOP 0x0211
#define WM_EXITMENULOOP 0x0212
#define WM_PASTE 0x0302
#define WM_USER 0x0400

#define BM_GETSTATE 0x00F2
#define BM_SETSTATE 0x00F3
#define BM_SETSTYLE 0x00F4
#define BM_CLICK 0x00F5
#define BN_CLICKED 0
#define BST_PUSHED 0x0004
#define BST_FOCUS 0x0008

#define EM_GETSEL 0x00B0
#define EM_SETSEL 0x00B1
#define EM_GETLINECOUNT 0x00BA
#define EM_LINEINDEX 0x00BB
#define EM_LINELENGTH 0x00C1
#define EM_POSFROMCHAR 0x00D6
#define EN_SETFOCUS 0x0100
#define EN_KILLFOCUS 0x0200
#define EN_CHANGE 0x0300
#define EN_UPDATE 0x0400

#define DM_GETDEFID (WM_USER + 0)
#define DM_SETDEFID (WM_USER + 1)
#define DC_HASDEFID 0x534B

#define SC_CLOSE 0xF060
#define SC_KEYMENU 0xF100

// A key message's lParam carries these flags in its high word.
#define KF_ALTDOWN 0x2000
#define KF_REPEAT 0x4000
#define KF_UP 0x8000

#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_APPS 0x5D
#define VK_F1 0x70
#define VK_F4 0x73
#define VK_F10 0x79
#define VK_F12 0x7B
#define KEYEVENTF_KEYUP 0x0002
#define MOUSEEVENTF_MOVE 0x0001
#define MOUSEEVENTF_LEFTDOWN 0x0002
#define MOUSEEVENTF_LEFTUP 0x0004
#define MOUSEEVENTF_ABSOLUTE 0x8000

#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7
#define IDTRYAGAIN 10
#define IDCONTINUE 11

#define MB_OK 0x00000000L
#define MB_OKCANCEL 0x00000001L
#define MB_ABORTRETRYIGNORE 0x00000002L
#define MB_YESNOCANCEL 0x00000003L
#define MB_YESNO 0x00000004L
#define MB_RETRYCANCEL 0x00000005L
#define MB_CANCELTRYCONTINUE 0x00000006L
#define MB_ICONHAND 0x00000010L
#define MB_ICONQUESTION 0x00000020L
#define MB_ICONEXCLAMATION 0x00000030L
#define MB_ICONINFORMATION 0x00000040L
#define MB_DEFBUTTON2 0x00000100L
#define MB_TYPEMASK 0x0000000FL
#define MB_ICONMASK 0x000000F0L
#define MB_DEFMASK 0x00000F00L

#define ICON_BIG 1
#define ICON_SMALL2 2
#define IDI_APPLICATION MAKEINTRESOURCEA(32512)
#define IDI_HAND MAKEINTRESOURCEA(32513)
#define IDI_QUESTION MAKEINTRESOURCEA(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCEA(32515)
#define IDI_INFORMATION MAKEINTRESOURCEA(32516)

#define BDR_RAISEDOUTER 0x0001
#define BDR_SUNKENOUTER 0x0002
#define BDR_RAISEDINNER 0x0004
#define BDR_SUNKENINNER 0x0008
#define EDGE_RAISED (BDR_RAISEDOUTER | BDR_RAISEDINNER)
#define EDGE_SUNKEN (BDR_SUNKENOUTER | BDR_SUNKENINNER)
#define EDGE_ETCHED (BDR_SUNKENOUTER | BDR_RAISEDINNER)
#define EDGE_BUMP (BDR_RAISEDOUTER | BDR_SUNKENINNER)
#define BF_LEFT 0x0001
#define BF_TOP 0x0002
#define BF_RIGHT 0x0004
#define BF_BOTTOM 0x0008
#define BF_RECT (BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM)
#define BF_MIDDLE 0x0800
#define BF_ADJUST 0x2000

#define GWL_ID (-12)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)

#define GW_HWNDFIRST 0
#define GW_HWNDLAST 1
#define GW_HWNDNEXT 2
#define GW_HWNDPREV 3
#define GW_OWNER 4
#define GW_CHILD 5

#define SM_CXSCREEN 0
#define SM_CYSCREEN 1

#define COLOR_WINDOW 5
#define COLOR_WINDOWFRAME 6
#define COLOR_WINDOWTEXT 8
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_BTNFACE 15
#define COLOR_BTNSHADOW 16
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18
#define COLOR_BTNHIGHLIGHT 20
#define COLOR_3DDKSHADOW 21
#define COLOR_3DLIGHT 22
#define COLOR_INFOTEXT 23
#define COLOR_INFOBK 24
#define CLR_INVALID 0xFFFFFFFF

#define USER_TIMER_MINIMUM 0x0000000A
#define USER_TIMER_MAXIMUM 0x7FFFFFFF

INT_PTR DialogBoxIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialogTemplate, HWND owner,
                                DLGPROC dialogProc, LPARAM initParam);
BOOL EndDialog(HWND dialog, INT_PTR result);
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND window);
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL SetWindowTextA(HWND window, LPCSTR text);
int GetWindowTextA(HWND window, LPSTR text, int size);
int GetWindowTextLengthA(HWND window);
int GetClassNameA(HWND window, LPSTR name, int size);
LONG GetWindowLongA(HWND window, int index);
HWND GetParent(HWND window);
HWND GetWindow(HWND window, UINT relation);
BOOL IsWindow(HWND window);
BOOL IsWindowVisible(HWND window);
BOOL IsWindowEnabled(HWND window);
HWND GetActiveWindow(void);
HWND GetFocus(void);
HWND SetFocus(HWND window);
void keybd_event(BYTE vk, BYTE scan, DWORD flags, ULONG_PTR extraInfo);
void mouse_event(DWORD flags, DWORD dx, DWORD dy, DWORD data, ULONG_PTR extraInfo);
HWND FindWindowA(LPCSTR className, LPCSTR windowName);
HICON LoadIconA(HINSTANCE instance, LPCSTR name);
HDC BeginPaint(HWND window, LPPAINTSTRUCT paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL UpdateWindow(HWND window);
BOOL GetClientRect(HWND window, LPRECT rect);
BOOL GetWindowRect(HWND window, LPRECT rect);
BOOL MapDialogRect(HWND dialog, LPRECT rect);
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);
BOOL ScreenToClient(HWND window, POINT* point);
BOOL ClientToScreen(HWND window, POINT* point);
int GetSystemMetrics(int index);
DWORD GetSysColor(int index);
BOOL DrawEdge(HDC hdc, LPRECT rect, UINT edge, UINT flags);
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC timerProc);
BOOL KillTimer(HWND window, UINT_PTR id);
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC hdc);
COLORREF GetPixel(HDC hdc, int x, int y);

#define CF_TEXT 1
BOOL OpenClipboard(HWND owner);
BOOL EmptyClipboard(void);
HANDLE SetClipboardData(UINT format, HANDLE memory);
BOOL CloseClipboard(void);

// ---- gdi --------------------------------------------------------------
#define ANSI_FIXED_FONT 11
#define DEFAULT_GUI_FONT 17
#define GetRValue(rgb) ((BYTE)(rgb))
#define GetGValue(rgb) ((BYTE)(((WORD)(rgb)) >> 8))
#define GetBValue(rgb) ((BYTE)((rgb) >> 16))

HGDIOBJ GetStockObject(int object);

// ---- common controls --------------------------------------------------
#define STATUSCLASSNAMEA "msctls_statusbar32"
#define SB_SETTEXTA (WM_USER + 1)
#define SB_GETTEXTA (WM_USER + 2)
#define SB_GETTEXTLENGTHA (WM_USER + 3)
#define SB_SETPARTS (WM_USER + 4)
#define SB_GETPARTS (WM_USER + 6)
#define SB_GETBORDERS (WM_USER + 7)
#define SB_GETRECT (WM_USER + 10)
#define SB_SIMPLEID 0x00FF
#define SBT_NOBORDERS 0x0100
#define SBT_POPOUT 0x0200

void InitCommonControls(void);
