// MessageBoxA: a dialog built in code, with its icon, text and buttons.
#include <QApplication>
#include <QFontMetrics>
#include <QScreen>

#include <algorithm>
#include <climits>
#include <vector>

#include "platform/linux/user_internal.h"

namespace {

// The id MessageBoxA gives its icon.
constexpr int ICON_STATIC_ID = 20;
// And its text, as templates write IDC_STATIC.
constexpr int TEXT_STATIC_ID = 0xFFFF;

// The platform's layout, in pixels: margins beside and above the text, the
// narrowest text column, and its buttons' size.
constexpr int MARGIN = 14, TEXT_TOP = 8, TEXT_MIN_WIDTH = 72, ICON = 32;
constexpr int BUTTON_WIDTH = 52, BUTTON_HEIGHT = 26, BUTTON_GAP = 6;
constexpr int MESSAGE_FONT_PIXELS = 11;

// Whether a command ends a box with its id, whichever buttons the box has.
bool IsAnswer(WORD id)
{
    return (id >= IDOK && id <= IDNO) || id == IDTRYAGAIN || id == IDCONTINUE;
}

// The message box's procedure: any answer's command ends it with that id,
// Esc and the close box (through the dialog manager) with IDCANCEL, as
// under the platform, whose boxes do the same even without a Cancel button.
INT_PTR CALLBACK MessageBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM)
{
    WindowRecord* w = LiveWindow(box);
    if (w == nullptr) {
        return FALSE;
    }
    switch (message) {
    case WM_INITDIALOG:
        for (WindowRecord* child : w->children) {
            if ((DialogCodeOf(child, nullptr) & DLGC_DEFPUSHBUTTON) != 0) {
                ChangeFocus(w, child, FocusBy::Program);
            }
        }
        return FALSE;
    case WM_COMMAND:
        if (IsAnswer(LOWORD(wParam))) {
            EndDialog(box, LOWORD(wParam));
        }
        return TRUE;
    default:
        return FALSE;
    }
}

struct BoxButton {
    WORD id;
    const char* label;
};

std::vector<BoxButton> BoxButtons(UINT type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OK: return {{IDOK, "OK"}};
    case MB_OKCANCEL: return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
    case MB_YESNOCANCEL: return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO: return {{IDYES, "&Yes"}, {IDNO, "&No"}};
    case MB_RETRYCANCEL: return {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
    case MB_CANCELTRYCONTINUE: return {{IDCANCEL, "Cancel"}, {IDTRYAGAIN, "&Try Again"}, {IDCONTINUE, "&Continue"}};
    default: return {};
    }
}

// The box's icon, as LoadIconA gives the system's; nullptr for none.
LPCSTR BoxIcon(UINT type)
{
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return IDI_HAND;
    case MB_ICONQUESTION: return IDI_QUESTION;
    case MB_ICONEXCLAMATION: return IDI_EXCLAMATION;
    case MB_ICONINFORMATION: return IDI_INFORMATION;
    default: return nullptr;
    }
}

}  // namespace

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    if (owner != nullptr && LiveWindow(owner) == nullptr) {
        return -1;
    }
    const std::vector<BoxButton> buttons = BoxButtons(type);
    if (buttons.empty() || EnsureApp() == nullptr) {
        return 0;
    }
    // The platform's message font: 8 points at 96 DPI, an 11-pixel em.
    QFont font = QApplication::font();
    font.setPixelSize(MESSAGE_FONT_PIXELS);
    const QFontMetrics metrics(font);
    const QString message = FromAnsi(text);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 640, 480);

    // Laid out in pixels as the platform does: the box as wide as its text
    // (or its buttons), the buttons in a row centred under the text.
    const LPCSTR iconName = BoxIcon(type);
    const bool hasIcon = iconName != nullptr;
    const QRect textBounds = metrics.boundingRect(QRect(0, 0, area.width() * 5 / 8, INT_MAX / 4),
                                                  Qt::TextWordWrap | Qt::TextExpandTabs, message);
    const int textWidth = std::max(textBounds.width(), TEXT_MIN_WIDTH);
    const int textHeight = std::max(textBounds.height(), metrics.height());
    const int contentHeight = std::max(textHeight, hasIcon ? ICON : 0);
    const int textLeft = MARGIN + (hasIcon ? ICON + MARGIN : 0);
    int buttonWidth = BUTTON_WIDTH;
    for (const BoxButton& b : buttons) {
        const QString label = QString::fromLatin1(b.label).remove(QLatin1Char('&'));
        buttonWidth = std::max(buttonWidth, metrics.horizontalAdvance(label) + 2 * MARGIN);
    }
    const int count = static_cast<int>(buttons.size());
    const int buttonsWidth = count * buttonWidth + (count - 1) * BUTTON_GAP;
    const int buttonsTop = TEXT_TOP + contentHeight + TEXT_TOP;
    const QSize client(std::max(textLeft + textWidth + MARGIN, buttonsWidth + 2 * MARGIN),
                       buttonsTop + BUTTON_HEIGHT + TEXT_TOP);
    const QString title = caption != nullptr ? FromAnsi(caption) : QStringLiteral("Error");

    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPSIBLINGS | DS_MODALFRAME | DS_NOIDLEMSG |
                        DS_SETFONT | DS_3DLOOK;
    const DWORD exStyle = WS_EX_CONTROLPARENT | WS_EX_WINDOWEDGE | WS_EX_DLGMODALFRAME;
    WindowRecord* box = NewDialog(style, exStyle, client, nullptr, owner, MessageBoxProc, title, font);
    if (box == nullptr) {
        return 0;
    }
    ExposeAsAlert(box);
    DialogRecord& d = DialogOf(box);
    d.ownFont = NewFont(font);
    box->font = d.ownFont;

    auto add = [box, &d](const NewControl& made) {
        WindowRecord* control = CreateControl(box, made);
        if (control != nullptr) {
            DispatchToWindow(control, WM_SETFONT, reinterpret_cast<WPARAM>(d.ownFont), FALSE);
        }
        return control;
    };
    if (hasIcon) {
        NewControl icon{&STATIC_CLASS, WS_CHILD | WS_VISIBLE | SS_ICON, WS_EX_NOPARENTNOTIFY, ICON_STATIC_ID,
                        QRect(MARGIN, TEXT_TOP + (contentHeight - ICON) / 2, ICON, ICON), QString()};
        if (WindowRecord* made = add(icon)) {
            DispatchToWindow(made, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconA(nullptr, iconName)), 0);
        }
    }
    const int defaultIndex = std::min<int>(static_cast<int>((type & MB_DEFMASK) >> 8), count - 1);
    // Centred in the whole box, frame included, as the platform places it.
    int x = (client.width() + 2 * FIXED_FRAME - buttonsWidth) / 2;
    for (int k = 0; k < count; ++k) {
        const DWORD kindStyle = k == defaultIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
        add(NewControl{&BUTTON_CLASS,
                       static_cast<DWORD>(WS_CHILD | WS_VISIBLE | WS_TABSTOP | (k == 0 ? WS_GROUP : 0) | kindStyle),
                       WS_EX_NOPARENTNOTIFY, buttons[k].id,
                       QRect(x, buttonsTop, buttonWidth, BUTTON_HEIGHT),
                       QString::fromLatin1(buttons[k].label)});
        x += buttonWidth + BUTTON_GAP;
    }
    add(NewControl{&STATIC_CLASS, WS_CHILD | WS_VISIBLE | WS_GROUP | SS_NOPREFIX, WS_EX_NOPARENTNOTIFY,
                   TEXT_STATIC_ID, QRect(textLeft, TEXT_TOP + (contentHeight - textHeight) / 2, textWidth, textHeight),
                   message});
    d.defId = buttons[static_cast<size_t>(defaultIndex)].id;
    return static_cast<int>(RunModalDialog(box, 0));
}
