// Modal dialogs from in-memory templates, the dialog manager's keyboard and
// focus rules, the default dialog procedure and message boxes.
#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QMargins>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <climits>

#include "platform/linux/kernel_internal.h"
#include "platform/linux/template_reader.h"
#include "platform/linux/user_internal.h"

namespace {

// High word of the DM_GETDEFID reply, marking the low word as a real id. PressDefaultButton falls
// back to IDOK when it is missing.
constexpr LRESULT DC_HASDEFID = 0x534B;
constexpr UINT DM_SETDEFID = WM_USER + 1;
constexpr DWORD DS_ABSALIGN = 0x0001;
constexpr DWORD DS_NOIDLEMSG = 0x0100;
constexpr DWORD WS_EX_NOPARENTNOTIFY = 0x00000004;
constexpr WORD TEMPLATE_POINTS_MESSAGE_FONT = 0x7FFF;
constexpr int ICON_STATIC_ID = 20;
constexpr int MAX_FONT_PIXELS = 1000;

// Non-client metrics of the platform's classic look at 96 dpi.
constexpr int CAPTION_HEIGHT = 19;
constexpr int FIXED_FRAME = 3;
constexpr int SIZING_FRAME = 4;
constexpr int CLIENT_EDGE = 2;

// Shift as it was at the last key message: HandleKeyMessage stores it before doing anything else,
// and DialogKey and ShiftDown read it later. It is not a live query of the keyboard.
bool ShiftState = false;

// The top-level Qt widget behind a dialog record. It keeps the handle and looks it up through
// LiveWindow at each event, because a handler can end the record's life while Qt still has events
// for the widget.
class DialogWidget : public QWidget {
public:
    explicit DialogWidget(HWND self) : self_(self) {}

protected:
    // WM_PAINT goes to the dialog procedure with this event's painter.
    void paintEvent(QPaintEvent* event) override
    {
        HWND dialog = LiveWindow(self_);
        if (dialog == nullptr || TearingDown()) {
            return;
        }
        QPainter painter(this);
        // The painter is a local of this call, so the record may point at it only while WM_PAINT
        // is being handled.
        dialog->painter = &painter;
        dialog->paintRect = event->rect();
        DispatchToWindow(dialog, WM_PAINT, 0, 0);
        // The handler may have destroyed the dialog, so the record is written again only if it is
        // still live. Clearing the pointer keeps later drawing from reaching a painter that no
        // longer exists.
        if (LiveWindow(self_) != nullptr) {
            dialog->painter = nullptr;
            ReleaseDcsOf(dialog, true);
        }
    }

    // The close box and the window menu's Close: the dialog decides.
    void closeEvent(QCloseEvent* event) override
    {
        // Refusing the event keeps Qt from hiding the widget while the modal loop still runs. The
        // request travels as messages instead: SC_CLOSE, then WM_CLOSE, then a posted IDCANCEL,
        // and the dialog procedure may act on each one first.
        event->ignore();
        HWND dialog = LiveWindow(self_);
        if (dialog != nullptr && !TearingDown() && (dialog->style & WS_SYSMENU) != 0) {
            DispatchToWindow(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
        }
    }

private:
    HWND self_;
};

}  // namespace

// Widths of the non-client border on the four sides. The frame kinds exclude one another, with the
// sizing frame winning over the dialog frame and that over the thin border, while the client edge
// adds to whichever was chosen. A plain WS_CAPTION window gets a frame of 3 and a top margin of 3
// + 19 = 22; WS_EX_CLIENTEDGE would make these 5 and 24.
QMargins NonClientOf(DWORD style, DWORD exStyle)
{
    int frame = 0;
    if ((style & WS_THICKFRAME) != 0) {
        frame = SIZING_FRAME;
    } else if ((style & WS_DLGFRAME) != 0 || (exStyle & WS_EX_DLGMODALFRAME) != 0) {
        frame = FIXED_FRAME;
    } else if ((style & WS_BORDER) != 0) {
        frame = 1;
    }
    if ((exStyle & WS_EX_CLIENTEDGE) != 0) {
        frame += CLIENT_EDGE;
    }
    // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so both bits must be present; a test for
    // non-zero would give a merely bordered window a title bar.
    const int caption = (style & WS_CAPTION) == WS_CAPTION ? CAPTION_HEIGHT : 0;
    return QMargins(frame, frame + caption, frame, frame);
}

namespace {

QString FromTemplate(const std::u16string& text)
{
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// Windows' dialog faces become the desktop's sans-serif face at the same
// size; points become pixels at 96 per inch, which Qt's high-DPI scaling
// then maps to the screen.
QFont TemplateFont(const DialogTemplate& t)
{
    // Starting from the application's font means that whatever the template leaves out, such as a
    // zero size or weight, keeps the desktop's value.
    QFont font = QApplication::font();
    if (t.pointSize == TEMPLATE_POINTS_MESSAGE_FONT) {
        return font;
    }
    const QString face = FromTemplate(t.face);
    static const char* const DIALOG_FACES[] = {"MS Sans Serif", "MS Shell Dlg", "MS Shell Dlg 2",
                                               "Microsoft Sans Serif", "Tahoma", "Segoe UI", "Helv",
                                               "System"};
    // A template without a face name is treated like one naming a standard dialog face.
    bool sans = face.isEmpty();
    for (const char* known : DIALOG_FACES) {
        sans = sans || face.compare(QLatin1String(known), Qt::CaseInsensitive) == 0;
    }
    if (sans) {
        font.setFamily(QStringLiteral("Sans Serif"));
        font.setStyleHint(QFont::SansSerif);
    } else {
        font.setFamily(face);
        const bool fixed = face.contains(QLatin1String("Courier"), Qt::CaseInsensitive) ||
                           face.contains(QLatin1String("Console"), Qt::CaseInsensitive) ||
                           face.contains(QLatin1String("Fixedsys"), Qt::CaseInsensitive);
        font.setStyleHint(fixed ? QFont::TypeWriter : QFont::AnyStyle);
    }
    // Sizes past any screen are cut back, so a damaged template costs no
    // glyphs the size of a house.
    const int pixels = std::min(MulDivRound(t.pointSize, 96, 72), MAX_FONT_PIXELS);
    // At 96 pixels per inch 9 points become 9 * 96 / 72 = 12 pixels. A size of zero or less is
    // skipped, since Qt accepts only positive pixel sizes.
    if (pixels > 0) {
        font.setPixelSize(pixels);
    }
    // Zero means no weight was given. Other values are clamped to 1 to 1000, the range Qt's
    // weights allow.
    if (t.weight != 0) {
        font.setWeight(static_cast<QFont::Weight>(std::clamp<int>(t.weight, 1, 1000)));
    }
    font.setItalic(t.italic);
    return font;
}

// Maps a template's class, given as an ordinal or a name, to a control kind. On false *kind is
// left as it was, and DialogBoxIndirectParamA gives up on the whole template. The status bar can
// be reached by name only.
bool ControlKind(const TemplateName& className, WindowKind* kind)
{
    if (className.form == TemplateName::Ordinal) {
        switch (className.ordinal) {
        case 0x0080: *kind = WindowKind::Button; return true;
        case 0x0081: *kind = WindowKind::Edit; return true;
        case 0x0082: *kind = WindowKind::Static; return true;
        default: return false;  // list box, scroll bar, combo box: not here
        }
    }
    const QString name = FromTemplate(className.text);
    static const struct {
        const char* name;
        WindowKind kind;
    } NAMES[] = {{"Button", WindowKind::Button},
                 {"Edit", WindowKind::Edit},
                 {"Static", WindowKind::Static},
                 {STATUSCLASSNAMEA, WindowKind::StatusBar}};
    for (const auto& known : NAMES) {
        if (name.compare(QLatin1String(known.name), Qt::CaseInsensitive) == 0) {
            *kind = known.kind;
            return true;
        }
    }
    return false;
}

// Accepts a template that names no class, or one that spells out the standard dialog class. A
// class given as an ordinal is refused.
bool IsDialogClass(const TemplateName& className)
{
    return className.form == TemplateName::None ||
           (className.form == TemplateName::Text &&
            FromTemplate(className.text).compare(QLatin1String("#32770"), Qt::CaseInsensitive) == 0);
}

// Check boxes, radio buttons and group boxes share WindowKind::Button, so the type in the low four
// style bits has to be tested as well.
bool IsPushButton(HWND window)
{
    const DWORD type = window->style & 0x0F;
    return window->kind == WindowKind::Button && (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON);
}

// Two independent reasons to be disabled: the window's own style, and a count of modal dialogs
// running on top of it. The count lets nested dialogs with the same owner end one by one without
// enabling the owner too early.
bool IsEnabled(HWND window)
{
    return (window->style & WS_DISABLED) == 0 && window->modalDisabled == 0;
}

// A push button with the focus takes the default look; moving on to
// anything else gives it back to the default id's button.
void UpdateDefaultButton(HWND dialog)
{
    // After the initial focus focusTakesDefault is false, so the default id's button keeps the
    // default look even though another push button may hold the focus.
    HWND focus = dialog->focusTakesDefault ? LiveWindow(dialog->focus) : nullptr;
    HWND chosen = focus != nullptr && IsPushButton(focus) ? focus : FindChildById(dialog, dialog->defId);
    for (HWND child : dialog->children) {
        if (!IsPushButton(child)) {
            continue;
        }
        const DWORD type = child == chosen ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
        // Buttons whose type already matches are left alone. For the others just the four type
        // bits are replaced, so WS_TABSTOP, WS_DISABLED and the rest of the style survive.
        if ((child->style & 0x0F) != type) {
            child->style = (child->style & ~DWORD(0x0F)) | type;
            static_cast<QPushButton*>(child->widget)->setDefault(type == BS_DEFPUSHBUTTON);
        }
    }
}

// The controls Tab can stop at, in the order of dialog->children. The list is built afresh on each
// call because programs may show, hide, enable or disable controls at run time.
std::vector<HWND> TabStops(HWND dialog)
{
    std::vector<HWND> stops;
    for (HWND child : dialog->children) {
        // One comparison tests three bits: WS_DISABLED is in the mask but not in the expected
        // value, so it must be clear while the other two must be set.
        if ((child->style & (WS_TABSTOP | WS_VISIBLE | WS_DISABLED)) == (WS_TABSTOP | WS_VISIBLE)) {
            stops.push_back(child);
        }
    }
    return stops;
}

// The doubling is done on a copy, so dialog->text, and with it WM_GETTEXT, still holds the title
// as it was given.
void SetTitle(HWND window)
{
    QString title = window->text;
    title.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));  // not Qt's placeholder
    window->widget->setWindowTitle(title);
}

// Prefers the big icon and falls back to the small one. Both go through LiveIcon, as a program may
// destroy an icon after handing it over; with neither live the widget gets an empty icon.
void ApplyIcon(HWND dialog)
{
    HICON icon = LiveIcon(dialog->bigIcon);
    if (icon == nullptr) {
        icon = LiveIcon(dialog->smallIcon);
    }
    dialog->widget->setWindowIcon(icon != nullptr ? icon->icon : QIcon());
}

// A new top-level dialog record and its widget, sized and placed; no
// controls yet.
HWND NewDialog(DWORD style, DWORD exStyle, const QSize& client, const QPoint* windowAt, HWND owner,
               DLGPROC proc, const QString& title, const QFont& font)
{
    auto* dialog = new QsWindowHandle;
    dialog->kind = WindowKind::Dialog;
    dialog->style = style;
    dialog->exStyle = exStyle;
    // The owner is raised to its top-level window, so a dialog opened on behalf of a control
    // disables and sits above the whole window holding that control.
    dialog->owner = owner != nullptr ? TopLevelOf(owner) : nullptr;
    dialog->proc = proc;
    dialog->text = title;
    DialogBaseUnits(font, &dialog->baseX, &dialog->baseY);
    RegisterRecord(dialog, RecordType::Window);
    AddTopLevel(dialog);

    auto* widget = new DialogWidget(dialog);
    dialog->widget = widget;
    BindWidget(widget, dialog);
    // CustomizeWindowHint turns off Qt's default title bar hints, so the window gets just those
    // the style bits ask for below.
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint;
    const bool titled = (style & WS_CAPTION) == WS_CAPTION;
    flags |= titled ? Qt::WindowTitleHint : Qt::FramelessWindowHint;
    if ((style & WS_SYSMENU) != 0) {
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (titled && (style & WS_MINIMIZEBOX) != 0) flags |= Qt::WindowMinimizeButtonHint;
        if (titled && (style & WS_MAXIMIZEBOX) != 0) flags |= Qt::WindowMaximizeButtonHint;
    }
    widget->setWindowFlags(flags);
    widget->setWindowModality(Qt::ApplicationModal);
    widget->setFont(font);
    // Without a sizing frame the widget's minimum and maximum are pinned to the client size, so
    // the user cannot resize it.
    if ((style & WS_THICKFRAME) != 0) {
        widget->resize(client);
    } else {
        widget->setFixedSize(client);
    }
    const QMargins frame = NonClientOf(style, exStyle);
    QPoint at;
    if (windowAt != nullptr) {
        at = *windowAt;
    } else {
        // Centring uses the outer size. A 300 x 200 client with margins 3, 22, 3, 3 is 306 x 225
        // outside; in a 1920 x 1080 area at the origin its corner is (807, 427) and its client
        // area starts at (810, 449).
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QRect area = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 640, 480);
        const QSize outer = client.grownBy(frame);
        at = area.topLeft() + QPoint((area.width() - outer.width()) / 2, (area.height() - outer.height()) / 2);
    }
    // `at` is the window's corner; the client area sits inside its frame.
    widget->setGeometry(QRect(at + QPoint(frame.left(), frame.top()), client));
    SetTitle(dialog);
    if (dialog->owner != nullptr && dialog->owner->widget != nullptr) {
        // windowHandle() is null until a native window exists, and winId() forces one into being.
        // Both windows need theirs before the transient link, which keeps the dialog above its
        // owner, can be made.
        widget->winId();
        dialog->owner->widget->winId();
        widget->windowHandle()->setTransientParent(dialog->owner->widget->windowHandle());
    }
    return dialog;
}

// Takes the dialog down in a fixed order: timers stop, WM_DESTROY goes out while the controls
// still exist, the controls' records are withdrawn, WM_NCDESTROY follows as the dialog's last
// message, and then widgets, font and records are freed. The handle must not be used afterwards,
// so callers copy what they need first.
void DestroyDialog(HWND dialog)
{
    KillTimersOf(dialog);
    for (HWND child : dialog->children) {
        KillTimersOf(child);
    }
    DispatchToWindow(dialog, WM_DESTROY, 0, 0);
    // From here DialogWidget's handlers return at once, so paint or close events raised by the
    // deletion do not reach the dialog procedure.
    SetTearingDown(true);
    for (HWND child : dialog->children) {
        DropMessagesFor(child);
        ReleaseDcsOf(child, false);
        UnregisterRecord(child);
    }
    DispatchToWindow(dialog, WM_NCDESTROY, 0, 0);
    DropMessagesFor(dialog);
    ReleaseDcsOf(dialog, false);
    UnregisterRecord(dialog);
    RemoveTopLevel(dialog);
    // The widget goes before the records, because it still carries the dialog's handle, and before
    // the font record the dialog owns.
    delete dialog->widget;
    if (dialog->ownFont != nullptr) {
        DeleteFontRecord(dialog->ownFont);
    }
    for (HWND child : dialog->children) {
        delete child;
    }
    delete dialog;
    SetTearingDown(false);
    // Objects handed to deleteLater would otherwise wait for control to return to an event loop;
    // this frees them before DialogBox returns to its caller.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void ShowDialog(HWND dialog)
{
    // The procedure may call EndDialog while handling this message. The window then stays hidden
    // and RunDialog goes on with the result already stored.
    DispatchToWindow(dialog, WM_SHOWWINDOW, TRUE, 0);
    if (dialog->ended) {
        return;
    }
    // WS_VISIBLE is set at this point because the dialog was created without it; `shown` tells
    // EndDialog that there is a window to hide.
    dialog->style |= WS_VISIBLE;
    dialog->shown = true;
    dialog->widget->show();
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
        dialog->widget->raise();  // offscreen has no stacking and says so
    }
    dialog->widget->activateWindow();
    if (HWND focus = LiveWindow(dialog->focus)) {
        focus->widget->setFocus(Qt::OtherFocusReason);
    } else {
        dialog->widget->setFocus(Qt::OtherFocusReason);  // else Qt would pick a control itself
    }
}

// WM_INITDIALOG, the first focus, showing, the loop, and the teardown: what
// DialogBox does once the window and its controls exist.
INT_PTR RunDialog(HWND dialog, LPARAM initParam)
{
    HWND owner = dialog->owner;
    if (owner != nullptr) {
        // Disables the owner by count. The matching decrement below happens only if the owner
        // outlived the dialog.
        ++owner->modalDisabled;
    }
    PushModal(dialog);
    // The first tab stop goes to WM_INITDIALOG in wParam, as the control that will get the focus
    // unless the procedure decides otherwise.
    HWND first = FirstTabStop(dialog);
    const LRESULT wantsFocus = DispatchToWindow(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), initParam);
    // EndDialog during WM_INITDIALOG only sets flags, so showing and looping are skipped here and
    // the teardown below still runs.
    if (!dialog->ended) {
        // A non-zero answer leaves the focus to the dialog manager; zero means the procedure has
        // placed it itself. The control is checked again because the procedure ran in between.
        if (wantsFocus != 0 && LiveWindow(first) != nullptr && IsSelfOrDescendant(first, dialog)) {
            ChangeFocus(dialog, first, FocusBy::Initial);
        }
        ShowDialog(dialog);
        RunModalLoop(dialog);
    }
    // Read now, since DestroyDialog frees the record that holds it.
    const INT_PTR result = dialog->result;
    PopModal(dialog);
    // The owner is enabled before the dialog disappears, so it can take over the activation. It
    // may have been destroyed while the loop ran, hence the check.
    if (owner != nullptr && LiveWindow(owner) != nullptr) {
        --owner->modalDisabled;
    }
    DestroyDialog(dialog);
    return result;
}

// The default answers for a dialog, reached from DialogWindowProc when the dialog procedure
// returned 0. Messages it does not know get 0.
LRESULT DefDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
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
        // A handle that is not a live icon is stored as null, which removes the icon. The previous
        // handle is returned to the caller, who stays responsible for it.
        HICON icon = LiveIcon(reinterpret_cast<void*>(lParam));
        HICON& slot = wParam == ICON_BIG ? dialog->bigIcon : dialog->smallIcon;
        HICON previous = slot;
        slot = icon;
        ApplyIcon(dialog);
        return reinterpret_cast<LRESULT>(previous);
    }
    case WM_GETICON: {
        constexpr WPARAM ICON_SMALL2 = 2;
        HICON icon = wParam == ICON_BIG ? dialog->bigIcon : dialog->smallIcon;
        if (wParam == ICON_SMALL2 && icon == nullptr) icon = dialog->bigIcon;
        return reinterpret_cast<LRESULT>(LiveIcon(icon));
    }
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(LiveFont(dialog->font));
    case WM_CLOSE: {
        // Posted as a click of Cancel, unless Cancel is there and disabled.
        HWND cancel = FindChildById(dialog, IDCANCEL);
        // The command is queued, not dispatched, so the dialog ends only after the current message
        // is finished. With no Cancel control it is still posted, with a null lParam, so a dialog
        // without that button can react to its close box.
        if (cancel == nullptr || IsEnabled(cancel)) {
            QueueMessage(MSG{dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                             reinterpret_cast<LPARAM>(cancel), GetTickCount(), {0, 0}});
        }
        return 0;
    }
    case WM_SYSCOMMAND:
        // Windows uses the low four bits of a system command for itself, so they are masked off
        // before comparing.
        if ((wParam & 0xFFF0) == SC_CLOSE) {
            DispatchToWindow(dialog, WM_CLOSE, 0, 0);
        }
        return 0;
    case DM_GETDEFID:
        return MAKELONG(dialog->defId, DC_HASDEFID);
    case DM_SETDEFID:
        dialog->defId = static_cast<WORD>(wParam);
        UpdateDefaultButton(dialog);
        return TRUE;
    case WM_NEXTDLGCTL:
        // The message has two forms. With a non-zero low word in lParam, wParam is the control to
        // focus; otherwise wParam is a direction, non-zero for the previous tab stop and zero for
        // the next.
        if (LOWORD(lParam) != 0) {
            HWND to = LiveWindow(reinterpret_cast<HWND>(wParam));
            if (to != nullptr && to != dialog && IsSelfOrDescendant(to, dialog)) {
                ChangeFocus(dialog, to, FocusBy::DialogManager);
            }
        } else {
            MoveTabFocus(dialog, wParam != 0);
        }
        return 0;
    case WM_ERASEBKGND:
        return 1;  // Qt has painted the background already
    default:
        return 0;
    }
}

// The message box's procedure: any of its buttons ends it with its id;
// Esc and the close box count as Cancel, or as OK when OK stands alone.
INT_PTR MessageBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM)
{
    // Ends the box only for an id that belongs to one of its buttons, so the icon's or the text's
    // id does nothing. In a Yes/No box Esc sends IDCANCEL, finds no such button and no lone OK,
    // and the box stays open.
    auto finish = [box](WORD id) {
        if (FindChildById(box, id) != nullptr && FindChildById(box, id)->kind == WindowKind::Button) {
            EndDialog(box, id);
        } else if (id == IDCANCEL && (box->boxType & 0x0F) == MB_OK) {
            EndDialog(box, IDOK);
        }
    };
    switch (message) {
    case WM_INITDIALOG:
        // Focus goes to the default button, which need not be the first one. FALSE is returned so
        // that RunDialog does not move it back to the first tab stop.
        for (HWND child : box->children) {
            if (child->kind == WindowKind::Button && (child->style & 0x0F) == BS_DEFPUSHBUTTON) {
                ChangeFocus(box, child, FocusBy::Program);
            }
        }
        return FALSE;
    case WM_COMMAND:
        finish(LOWORD(wParam));
        return TRUE;
    case WM_CLOSE:
        finish(IDCANCEL);
        return TRUE;
    default:
        return FALSE;
    }
}

struct BoxButton {
    WORD id;
    const char* label;
};

// The buttons from left to right for the low four bits of the type. An unknown type gives an empty
// list, on which MessageBoxA returns 0 without showing a window.
std::vector<BoxButton> BoxButtons(UINT type)
{
    constexpr WORD IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7, IDTRYAGAIN = 10,
                   IDCONTINUE = 11;
    switch (type & 0x0F) {
    case 0: return {{IDOK, "OK"}};
    case 1: return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case 2: return {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
    case 3: return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
    case 4: return {{IDYES, "&Yes"}, {IDNO, "&No"}};
    case 5: return {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
    case 6: return {{IDCANCEL, "Cancel"}, {IDTRYAGAIN, "&Try Again"}, {IDCONTINUE, "&Continue"}};
    default: return {};
    }
}

// When *any comes back false the returned pixmap is just a filler and must not be drawn.
QStyle::StandardPixmap BoxIcon(UINT type, bool* any)
{
    *any = true;
    switch (type & 0xF0) {
    case 0x10: return QStyle::SP_MessageBoxCritical;
    case 0x20: return QStyle::SP_MessageBoxQuestion;
    case 0x30: return QStyle::SP_MessageBoxWarning;
    case MB_ICONINFORMATION: return QStyle::SP_MessageBoxInformation;
    default: *any = false; return QStyle::SP_MessageBoxInformation;
    }
}

}  // namespace

// ---- dialog manager -------------------------------------------------------------------

bool ShiftDown()
{
    return ShiftState;
}

HWND FirstTabStop(HWND dialog)
{
    const std::vector<HWND> stops = TabStops(dialog);
    return stops.empty() ? nullptr : stops.front();
}

// The one place where a dialog's focus changes: it keeps dialog->focus, Qt's own focus, the
// default button and the edit notifications in step. With FocusBy::Qt the widget has moved already
// and only the bookkeeping follows; for other callers Qt is told as well. A null target clears the
// focus, while the dialog itself or a window outside it is ignored.
void ChangeFocus(HWND dialog, HWND to, FocusBy by)
{
    if (to != nullptr && (to == dialog || !IsSelfOrDescendant(to, dialog))) {
        return;
    }
    HWND old = LiveWindow(dialog->focus);
    // Nothing changes hands, so no notifications are sent. Qt is only reminded if its focus has
    // drifted away from the recorded control.
    if (old == to) {
        if (by != FocusBy::Qt && to != nullptr && !to->widget->hasFocus()) {
            to->widget->setFocus(Qt::OtherFocusReason);
        }
        return;
    }
    // Recorded before setFocus is called: should Qt's focus change lead back into this function,
    // it finds the target already in place and stops instead of notifying twice.
    dialog->focus = to;
    dialog->focusTakesDefault = by != FocusBy::Initial;
    const bool byDialogManager = by == FocusBy::DialogManager || by == FocusBy::Initial;
    if (by != FocusBy::Qt) {
        if (to != nullptr) {
            to->widget->setFocus(byDialogManager ? Qt::TabFocusReason : Qt::OtherFocusReason);
        } else if (old != nullptr) {
            old->widget->clearFocus();
        }
    }
    UpdateDefaultButton(dialog);
    // The dialog manager selects an edit's text when it moves the focus there.
    if (to != nullptr && byDialogManager && to->kind == WindowKind::Edit) {
        EditSelectAll(to);
    }
    if (old != nullptr && old->kind == WindowKind::Edit) {
        NotifyParent(old, EN_KILLFOCUS);
    }
    // The EN_KILLFOCUS handler may have moved the focus again or destroyed the target, and then
    // EN_SETFOCUS would announce a focus that is not there.
    if (to != nullptr && LiveWindow(to) != nullptr && dialog->focus == to && to->kind == WindowKind::Edit) {
        NotifyParent(to, EN_SETFOCUS);
    }
}

void MoveTabFocus(HWND dialog, bool backwards)
{
    const std::vector<HWND> stops = TabStops(dialog);
    if (stops.empty()) {
        return;
    }
    const size_t count = stops.size();
    // The focus can be missing from the list, for instance when it is null or its control has
    // since been disabled. Tab then starts at the first stop and Shift+Tab at the last.
    auto at = std::find(stops.begin(), stops.end(), dialog->focus);
    HWND next = nullptr;
    if (at == stops.end()) {
        next = backwards ? stops.back() : stops.front();
    } else {
        const size_t index = static_cast<size_t>(at - stops.begin());
        // Stepping back adds count - 1, which avoids going below zero in unsigned arithmetic. With
        // three stops, back from index 0 is (0 + 2) % 3 = 2 and forward from index 2 is (2 + 1) %
        // 3 = 0.
        next = stops[(index + (backwards ? count - 1 : 1)) % count];
    }
    ChangeFocus(dialog, next, FocusBy::DialogManager);
}

// Enter: a push button the focus has moved to, else the default id (IDOK
// unless the template or DM_SETDEFID says otherwise).
void PressDefaultButton(HWND dialog)
{
    HWND focus = dialog->focusTakesDefault ? LiveWindow(dialog->focus) : nullptr;
    if (focus != nullptr && IsPushButton(focus) && IsEnabled(focus)) {
        DispatchToWindow(dialog, WM_COMMAND, MAKEWPARAM(focus->id, BN_CLICKED), reinterpret_cast<LPARAM>(focus));
        return;
    }
    // Asked as a message so that the dialog procedure sees it first. An answer without the
    // DC_HASDEFID mark means IDOK.
    const LRESULT def = DispatchToWindow(dialog, DM_GETDEFID, 0, 0);
    const WORD id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : static_cast<WORD>(IDOK);
    HWND control = FindChildById(dialog, id);
    // A disabled default button swallows Enter. If no control has the id, the command is still
    // sent with a null lParam, so a dialog without an OK button can respond to Enter.
    if (control != nullptr && !IsEnabled(control)) {
        return;
    }
    DispatchToWindow(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(control));
}

namespace {

// IsDialogMessage's share of a key; multi-line edits want every key and
// handle Tab, Esc and Enter themselves.
bool DialogKey(HWND dialog, const MSG& msg)
{
    // True means the key is used up and HandleKeyMessage neither dispatches it nor makes a
    // character of it. Releases and other key messages pass through to the control.
    if (msg.message != WM_KEYDOWN) {
        return false;
    }
    if (msg.hwnd->kind == WindowKind::Edit && (msg.hwnd->style & ES_MULTILINE) != 0) {
        return false;
    }
    switch (msg.wParam) {
    case VK_TAB:
        MoveTabFocus(dialog, ShiftState);
        return true;
    case VK_ESCAPE: {
        // Sent directly, with a null lParam when the dialog has no Cancel control.
        HWND cancel = FindChildById(dialog, IDCANCEL);
        DispatchToWindow(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
        return true;
    }
    case VK_RETURN:
        PressDefaultButton(dialog);
        return true;
    default:
        return false;
    }
}

// TranslateMessage's character for a key, with no keyboard layout but US.
WPARAM CharacterOf(WPARAM vk, bool shift)
{
    constexpr WPARAM VK_BACK = 0x08;
    switch (vk) {
    case VK_RETURN: return '\r';
    case VK_TAB: return '\t';
    case VK_ESCAPE: return 0x1B;
    case VK_SPACE: return ' ';
    case VK_BACK: return '\b';
    default: break;
    }
    // Virtual-key codes of digits and letters equal their ASCII capitals, so digits pass unchanged
    // and letters are lowered unless Shift is down: 'Q' becomes 'q'. The final 0 means the key
    // yields no character, and no WM_CHAR follows.
    if (vk >= '0' && vk <= '9') return vk;
    if (vk >= 'A' && vk <= 'Z') return shift ? vk : vk - 'A' + 'a';
    return 0;
}

}  // namespace

// Takes one key message through three stages: the top modal dialog's own keys, the window's
// procedure, and then the WM_CHAR derived from a key press. A key consumed by the dialog manager
// stops at the first stage, so Tab or Enter does not also arrive as a character.
void HandleKeyMessage(const MSG& msg, bool shift, bool posted)
{
    ShiftState = shift;
    HWND top = TopModal();
    if (top != nullptr && IsSelfOrDescendant(msg.hwnd, top) && DialogKey(top, msg)) {
        return;
    }
    DispatchToWindow(msg.hwnd, msg.message, msg.wParam, msg.lParam);
    // The key's handler may have destroyed the window, so it is looked up again before a character
    // is sent to it.
    if (msg.message != WM_KEYDOWN || LiveWindow(msg.hwnd) == nullptr) {
        return;
    }
    const WPARAM character = CharacterOf(msg.wParam, shift);
    if (character == 0) {
        return;
    }
    // The character follows the route of its key: queued behind other messages for a posted key,
    // delivered at once otherwise.
    if (posted) {
        QueueMessage(MSG{msg.hwnd, WM_CHAR, character, msg.lParam, GetTickCount(), {0, 0}});
    } else {
        DispatchToWindow(msg.hwnd, WM_CHAR, character, msg.lParam);
    }
}

LRESULT DialogWindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    INT_PTR handled = 0;
    if (dialog->proc != nullptr) {
        handled = dialog->proc(dialog, message, wParam, lParam);
    }
    // The procedure may have destroyed the dialog, and the default handling below would then work
    // on a freed record.
    if (LiveWindow(dialog) == nullptr) {
        return handled;
    }
    if (handled != 0) {
        // These return the procedure's own value; the rest return its
        // message result, which this layer keeps at 0.
        const bool direct = message == WM_INITDIALOG || (message >= 0x0132 && message <= 0x0138) ||
                            message == 0x0037 || message == 0x0039 || message == 0x002E || message == 0x002F;
        // One effect: a procedure that handles DM_GETDEFID and returns TRUE yields 0 here, which
        // lacks DC_HASDEFID, so PressDefaultButton uses IDOK.
        return direct ? handled : 0;
    }
    return DefDialogProc(dialog, message, wParam, lParam);
}

// ---- the API -------------------------------------------------------------------------

INT_PTR DialogBoxIndirectParamA(HINSTANCE, LPCDLGTEMPLATEA dialogTemplate, HWND owner, DLGPROC dialogProc,
                                LPARAM initParam)
{
    if (owner != nullptr && LiveWindow(owner) == nullptr) {
        return 0;  // an invalid owner returns 0, not -1
    }
    // The call carries no length: a template inside a GlobalAlloc block is
    // read no further than the block; any other is trusted, as the platform does.
    size_t limit = SIZE_MAX;
    size_t remaining = 0;
    if (QsGlobalBytesAvailable(dialogTemplate, &remaining)) {
        limit = remaining;
    }
    DialogTemplate t;
    if (!ReadDialogTemplate(dialogTemplate, limit, &t)) {
        return -1;
    }
    // Child dialogs and registered dialog classes are not supported.
    if ((t.style & WS_CHILD) != 0 || !IsDialogClass(t.className)) {
        return -1;
    }
    // Control classes are resolved before anything is created, so a template with one unsupported
    // control fails with -1 and leaves no half-built dialog behind.
    std::vector<WindowKind> kinds(t.items.size());
    for (size_t k = 0; k < t.items.size(); ++k) {
        if (!ControlKind(t.items[k].className, &kinds[k])) {
            return -1;
        }
    }
    if (EnsureApp() == nullptr) {
        return -1;
    }

    QFont font = QApplication::font();
    if (t.hasFont) {
        font = TemplateFont(t);
    } else if ((t.style & DS_FIXEDSYS) != 0) {
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    }
    int baseX = 0, baseY = 0;
    DialogBaseUnits(font, &baseX, &baseY);

    // Overlapped windows always get a caption; the dialog manager sized the
    // window for the template's own style, so the extra frame comes out of
    // the client area, as on the platform.
    const DWORD templateStyle = t.style;
    // WS_VISIBLE is held back until ShowDialog, so WM_INITDIALOG can fill the controls before the
    // window appears.
    DWORD style = (templateStyle & ~WS_VISIBLE) | WS_CLIPSIBLINGS | DS_3DLOOK;
    if ((style & WS_POPUP) == 0) {
        style |= WS_CAPTION;
    }
    DWORD exStyle = t.exStyle | WS_EX_CONTROLPARENT;
    if ((style & DS_MODALFRAME) != 0) {
        exStyle |= WS_EX_DLGMODALFRAME;
    }
    if ((style & WS_CAPTION) == WS_CAPTION || (style & WS_THICKFRAME) != 0 || (exStyle & WS_EX_DLGMODALFRAME) != 0) {
        exStyle |= WS_EX_WINDOWEDGE;
    }
    // Margins for the style as written and for the style as created; their difference corrects the
    // client size. A template with only WS_BORDER has 1 on each side, but the added caption makes
    // that 3, 22, 3, 3, so the client loses 4 pixels of width and 23 of height. If both styles
    // give the same frame, the terms cancel out.
    const QMargins asTemplate = NonClientOf(templateStyle, exStyle);
    const QMargins asCreated = NonClientOf(style, exStyle);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize largest = (screen != nullptr ? screen->geometry().size() : QSize(4096, 4096)) + QSize(64, 64);
    // Horizontal dialog units are quarters of baseX and vertical ones eighths of baseY. With base
    // units 6 and 13, a template of 200 x 80 units comes to 300 x 130 pixels before the frame
    // correction.
    const int width = MulDivRound(t.cx, baseX, 4) + asTemplate.left() + asTemplate.right() -
                      asCreated.left() - asCreated.right();
    const int height = MulDivRound(t.cy, baseY, 8) + asTemplate.top() + asTemplate.bottom() -
                       asCreated.top() - asCreated.bottom();
    // Like the platform, a top-level window is kept within the screen's size.
    const QSize client(std::clamp(width, 0, largest.width()), std::clamp(height, 0, largest.height()));
    // The template's position is that of the client area, so the frame is subtracted to get the
    // window's corner, and NewDialog adds the created frame back.
    QPoint windowAt(MulDivRound(t.x, baseX, 4) - asTemplate.left(), MulDivRound(t.y, baseY, 8) - asTemplate.top());
    HWND topOwner = owner != nullptr ? TopLevelOf(owner) : nullptr;
    // Positions count from the owner's client area, unless DS_ABSALIGN makes them screen
    // coordinates.
    if ((style & DS_ABSALIGN) == 0 && topOwner != nullptr) {
        windowAt += ClientOriginOnScreen(topOwner);
    }

    // With DS_CENTER a null position is passed, which makes NewDialog centre the window on the
    // primary screen.
    HWND dialog = NewDialog(style, exStyle, client, (style & DS_CENTER) != 0 ? nullptr : &windowAt, owner,
                            dialogProc, FromTemplate(t.title), font);
    if (t.hasFont) {
        // The record owns this font and DestroyDialog deletes it. The controls borrow the same
        // handle through WM_SETFONT below.
        dialog->ownFont = NewFont(font);
        dialog->font = dialog->ownFont;
    }
    for (size_t k = 0; k < t.items.size(); ++k) {
        const TemplateItem& item = t.items[k];
        NewControl made;
        made.kind = kinds[k];
        made.style = item.style | WS_CHILD;
        made.exStyle = item.exStyle | WS_EX_NOPARENTNOTIFY;
        if (made.kind == WindowKind::Edit && (made.style & WS_BORDER) != 0) {
            made.style &= ~WS_BORDER;  // the three-dimensional look's sunken edge instead
            made.exStyle |= WS_EX_CLIENTEDGE;
        }
        // Ids in the classic template form are 16 bits wide and are cut to that; the extended form
        // keeps its full 32-bit ids.
        made.id = static_cast<int>(t.extended ? item.id : static_cast<WORD>(item.id));
        made.rect = QRect(MulDivRound(item.x, baseX, 4), MulDivRound(item.y, baseY, 8),
                          std::max(0, MulDivRound(item.cx, baseX, 4)), std::max(0, MulDivRound(item.cy, baseY, 8)));
        if (item.title.form == TemplateName::Text) {
            made.text = FromTemplate(item.title.text);
        }
        HWND control = CreateControl(dialog, made);
        if (dialog->ownFont != nullptr) {
            DispatchToWindow(control, WM_SETFONT, reinterpret_cast<WPARAM>(dialog->ownFont), FALSE);
        }
        // A default button sets the default id only while that is still IDOK. With default buttons
        // 100 and 101 in this order, 100 stays.
        if (made.kind == WindowKind::Button && (made.style & 0x0F) == BS_DEFPUSHBUTTON && dialog->defId == IDOK) {
            dialog->defId = static_cast<WORD>(made.id);
        }
    }
    return RunDialog(dialog, initParam);
}

// Does not destroy anything: it stores the result, hides the window and wakes the modal loop, and
// RunDialog does the teardown. It therefore works from within the dialog's own handlers, even
// before the window is shown. A second call replaces the first result.
BOOL EndDialog(HWND dialog, INT_PTR result)
{
    HWND d = LiveWindow(dialog);
    if (d == nullptr || d->kind != WindowKind::Dialog) {
        return FALSE;
    }
    d->result = result;
    d->ended = true;
    if (d->shown) {
        d->shown = false;
        d->style &= ~WS_VISIBLE;
        d->widget->hide();
    }
    WakeLoop();
    return TRUE;
}

// Measures text, buttons and caption, builds the box as an ordinary dialog record with
// MessageBoxProc, and runs it through RunDialog like a template dialog. Returns the pressed
// button's id, or 0 for a dead owner, an unknown button set or a missing application.
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    if (owner != nullptr && LiveWindow(owner) == nullptr) {
        return 0;
    }
    const std::vector<BoxButton> buttons = BoxButtons(type);
    if (buttons.empty() || EnsureApp() == nullptr) {
        return 0;
    }
    const QFont font = QApplication::font();
    const QFontMetrics metrics(font);
    const QString message = FromAnsi(text);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 640, 480);

    // Laid out in pixels: text beside the icon, buttons along the bottom.
    constexpr int MARGIN = 12, ICON = 32, GAP = 10, BUTTON_GAP = 6, BUTTON_HEIGHT = 23, BUTTON_MIN = 75;
    bool hasIcon = false;
    const QStyle::StandardPixmap iconKind = BoxIcon(type, &hasIcon);
    // Text wraps at five eighths of the screen's width. The height is in effect unlimited, with a
    // quarter of INT_MAX leaving headroom in the rectangle arithmetic.
    const QRect textBounds = metrics.boundingRect(QRect(0, 0, area.width() * 5 / 8, INT_MAX / 4),
                                                  Qt::TextWordWrap | Qt::TextExpandTabs, message);
    const int textWidth = textBounds.width() + 2;
    // An empty message still takes up one line.
    const int textHeight = std::max(textBounds.height(), metrics.height());
    const int contentHeight = std::max(textHeight, hasIcon ? ICON : 0);
    const int textLeft = MARGIN + (hasIcon ? ICON + GAP : 0);
    int buttonWidth = BUTTON_MIN;
    for (const BoxButton& b : buttons) {
        // The buttons share the width of the widest label. The ampersand marks the mnemonic and is
        // not drawn, so it is not measured.
        buttonWidth = std::max(buttonWidth, metrics.horizontalAdvance(QString::fromLatin1(b.label).remove(QLatin1Char('&'))) + 24);
    }
    const int count = static_cast<int>(buttons.size());
    const int buttonsWidth = count * buttonWidth + (count - 1) * BUTTON_GAP;
    // Wide enough for the caption too, beside the title bar's icon and buttons.
    const QString title = caption != nullptr ? FromAnsi(caption) : QStringLiteral("Error");
    const int captionWidth = std::min(metrics.horizontalAdvance(title) + 6 * CAPTION_HEIGHT, area.width() * 5 / 8);
    // With an icon, 200 pixels of text on one line and two buttons of 75, the text needs 54 + 202
    // + 12 = 268 and the buttons 156 + 24 = 180. The width is 268 unless the caption needs more,
    // and the height 12 + 32 + 12 + 23 + 12 = 91.
    const QSize client(std::max({textLeft + textWidth + MARGIN, buttonsWidth + 2 * MARGIN, captionWidth}),
                       MARGIN + contentHeight + MARGIN + BUTTON_HEIGHT + MARGIN);

    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPSIBLINGS | DS_MODALFRAME | DS_NOIDLEMSG |
                        DS_SETFONT | DS_3DLOOK;
    const DWORD exStyle = WS_EX_CONTROLPARENT | WS_EX_WINDOWEDGE | WS_EX_DLGMODALFRAME;
    HWND box = NewDialog(style, exStyle, client, nullptr, owner, MessageBoxProc, title, font);
    box->isMessageBox = true;
    box->boxType = type;
    box->ownFont = NewFont(font);
    box->font = box->ownFont;

    auto add = [box](const NewControl& made) {
        HWND control = CreateControl(box, made);
        DispatchToWindow(control, WM_SETFONT, reinterpret_cast<WPARAM>(box->ownFont), FALSE);
        return control;
    };
    if (hasIcon) {
        NewControl icon{WindowKind::Static, WS_CHILD | WS_VISIBLE | SS_ICON, WS_EX_NOPARENTNOTIFY, ICON_STATIC_ID,
                         QRect(MARGIN, MARGIN + (contentHeight - ICON) / 2, ICON, ICON), QString()};
        SetStaticIcon(add(icon), QApplication::style()->standardIcon(iconKind));
    }
    // Bits 8 to 11 hold the default button's index, capped at the last button: 0x100 picks the
    // second, and 0x300 in a two-button box also picks the second.
    const int defaultIndex = std::min<int>(static_cast<int>((type & 0x0F00) >> 8), count - 1);
    // The row ends at the right margin. In a client 268 wide, two buttons of 75 start at 268 - 12
    // - 156 = 100 and at 181.
    int x = client.width() - MARGIN - buttonsWidth;
    for (int k = 0; k < count; ++k) {
        const DWORD kindStyle = k == defaultIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
        add(NewControl{WindowKind::Button,
                        static_cast<DWORD>(WS_CHILD | WS_VISIBLE | WS_TABSTOP | (k == 0 ? WS_GROUP : 0) | kindStyle),
                        WS_EX_NOPARENTNOTIFY, buttons[k].id,
                        QRect(x, MARGIN + contentHeight + MARGIN, buttonWidth, BUTTON_HEIGHT),
                        QString::fromLatin1(buttons[k].label)});
        x += buttonWidth + BUTTON_GAP;
    }
    // SS_NOPREFIX shows an ampersand in the message as it is, instead of underlining the next
    // letter.
    add(NewControl{WindowKind::Static, WS_CHILD | WS_VISIBLE | WS_GROUP | SS_NOPREFIX, WS_EX_NOPARENTNOTIFY, 0xFFFF,
                    QRect(textLeft, MARGIN + (contentHeight - textHeight) / 2, textWidth, textHeight), message});
    // Must match the button given BS_DEFPUSHBUTTON above, since UpdateDefaultButton and Enter work
    // from this id when no push button has claimed the default.
    box->defId = buttons[static_cast<size_t>(defaultIndex)].id;
    return static_cast<int>(RunDialog(box, 0));
}
