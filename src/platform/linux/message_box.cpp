// MessageBoxA: a dialog built in code, with its icon, text and buttons.
#include <QApplication>
#include <QFontMetrics>
#include <QScreen>
#include <QStyle>

#include <algorithm>
#include <climits>
#include <vector>

#include "platform/linux/user_internal.h"

namespace {

// The id MessageBoxA gives its icon.
constexpr int ICON_STATIC_ID = 20;
// And its text, as templates write IDC_STATIC.
constexpr int TEXT_STATIC_ID = 0xFFFF;

// The message box's procedure: any of its buttons ends it with its id;
// Esc and the close box count as Cancel, or as OK when OK stands alone.
INT_PTR CALLBACK MessageBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM)
{
    WindowRecord* w = LiveWindow(box);
    if (w == nullptr) {
        return FALSE;
    }
    auto finish = [w, box](WORD id) {
        WindowRecord* button = FindChildById(w, id);
        if (button != nullptr && button->kind == WindowKind::Button) {
            EndDialog(box, id);
        } else if (id == IDCANCEL && (DialogOf(w).boxType & MB_TYPEMASK) == MB_OK) {
            EndDialog(box, IDOK);
        }
    };
    switch (message) {
    case WM_INITDIALOG:
        for (WindowRecord* child : w->children) {
            if (child->kind == WindowKind::Button && (child->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
                ChangeFocus(w, child, FocusBy::Program);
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

QStyle::StandardPixmap BoxIcon(UINT type, bool* any)
{
    *any = true;
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return QStyle::SP_MessageBoxCritical;
    case MB_ICONQUESTION: return QStyle::SP_MessageBoxQuestion;
    case MB_ICONEXCLAMATION: return QStyle::SP_MessageBoxWarning;
    case MB_ICONINFORMATION: return QStyle::SP_MessageBoxInformation;
    default: *any = false; return QStyle::SP_MessageBoxInformation;
    }
}

}  // namespace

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
    const QRect textBounds = metrics.boundingRect(QRect(0, 0, area.width() * 5 / 8, INT_MAX / 4),
                                                  Qt::TextWordWrap | Qt::TextExpandTabs, message);
    const int textWidth = textBounds.width() + 2;
    const int textHeight = std::max(textBounds.height(), metrics.height());
    const int contentHeight = std::max(textHeight, hasIcon ? ICON : 0);
    const int textLeft = MARGIN + (hasIcon ? ICON + GAP : 0);
    int buttonWidth = BUTTON_MIN;
    for (const BoxButton& b : buttons) {
        buttonWidth = std::max(buttonWidth, metrics.horizontalAdvance(QString::fromLatin1(b.label).remove(QLatin1Char('&'))) + 24);
    }
    const int count = static_cast<int>(buttons.size());
    const int buttonsWidth = count * buttonWidth + (count - 1) * BUTTON_GAP;
    // Wide enough for the caption too, beside the title bar's icon and buttons.
    const QString title = caption != nullptr ? FromAnsi(caption) : QStringLiteral("Error");
    const int captionWidth = std::min(metrics.horizontalAdvance(title) + 6 * CAPTION_HEIGHT, area.width() * 5 / 8);
    const QSize client(std::max({textLeft + textWidth + MARGIN, buttonsWidth + 2 * MARGIN, captionWidth}),
                       MARGIN + contentHeight + MARGIN + BUTTON_HEIGHT + MARGIN);

    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPSIBLINGS | DS_MODALFRAME | DS_NOIDLEMSG |
                        DS_SETFONT | DS_3DLOOK;
    const DWORD exStyle = WS_EX_CONTROLPARENT | WS_EX_WINDOWEDGE | WS_EX_DLGMODALFRAME;
    WindowRecord* box = NewDialog(style, exStyle, client, nullptr, owner, MessageBoxProc, title, font);
    if (box == nullptr) {
        return 0;
    }
    DialogRecord& d = DialogOf(box);
    d.boxType = type;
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
        NewControl icon{WindowKind::Static, WS_CHILD | WS_VISIBLE | SS_ICON, WS_EX_NOPARENTNOTIFY, ICON_STATIC_ID,
                        QRect(MARGIN, MARGIN + (contentHeight - ICON) / 2, ICON, ICON), QString()};
        if (WindowRecord* made = add(icon)) {
            SetStaticIcon(made, QApplication::style()->standardIcon(iconKind));
        }
    }
    const int defaultIndex = std::min<int>(static_cast<int>((type & MB_DEFMASK) >> 8), count - 1);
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
    add(NewControl{WindowKind::Static, WS_CHILD | WS_VISIBLE | WS_GROUP | SS_NOPREFIX, WS_EX_NOPARENTNOTIFY,
                   TEXT_STATIC_ID, QRect(textLeft, MARGIN + (contentHeight - textHeight) / 2, textWidth, textHeight),
                   message});
    d.defId = buttons[static_cast<size_t>(defaultIndex)].id;
    return static_cast<int>(RunModalDialog(box, 0));
}
