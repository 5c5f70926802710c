// Dialogs from in-memory templates: the dialog window and its widget, its
// font and dialog units, and its controls; DialogBoxIndirectParamA.
#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

#include "platform/linux/dialog_template.h"
#include "platform/linux/kernel_internal.h"
#include "platform/linux/user_internal.h"

namespace {

// A template's point size that asks for the system's message font.
constexpr WORD TEMPLATE_POINTS_MESSAGE_FONT = 0x7FFF;
constexpr int MAX_FONT_PIXELS = 1000;
// The dialog class's atom, as MAKEINTATOM(0x8002) names "#32770".
constexpr WORD DIALOG_ATOM = 0x8002;

class DialogWidget : public QWidget {
public:
    explicit DialogWidget(HWND self) : self_(self) {}

protected:
    // WM_PAINT goes to the dialog procedure with this event's painter.
    void paintEvent(QPaintEvent* event) override
    {
        WindowRecord* dialog = LiveWindow(self_);
        if (dialog == nullptr || TearingDown()) {
            return;
        }
        QPainter painter(this);
        const QPoint client = ClientRectOf(dialog).topLeft();  // below a title bar of our own
        painter.translate(client);
        DialogOf(dialog).painter = &painter;
        DialogOf(dialog).paintRect = event->rect().translated(-client);
        DispatchToWindow(dialog, WM_PAINT, 0, 0);
        if (LiveWindow(self_) != nullptr) {
            DialogOf(dialog).painter = nullptr;
            ReleaseDcsOf(self_, true);
        }
    }

    // The close box and the window menu's Close: the dialog decides.
    void closeEvent(QCloseEvent* event) override
    {
        event->ignore();
        WindowRecord* dialog = LiveWindow(self_);
        if (dialog != nullptr && !TearingDown() && (dialog->style & WS_SYSMENU) != 0 &&
            DialogOf(dialog).modalDisabled == 0) {
            DispatchToWindow(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
        }
    }

private:
    HWND self_;
};

QString FromTemplate(const std::u16string& text)
{
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// Windows' dialog faces become the desktop's sans-serif face at the same
// size; points become pixels at 96 per inch, which Qt's high-DPI scaling
// then maps to the screen.
QFont TemplateFont(const DialogTemplate& t)
{
    QFont font = QApplication::font();
    if (t.pointSize == TEMPLATE_POINTS_MESSAGE_FONT) {
        return font;
    }
    const QString face = FromTemplate(t.face);
    static const char* const DIALOG_FACES[] = {"MS Sans Serif", "MS Shell Dlg", "MS Shell Dlg 2",
                                               "Microsoft Sans Serif", "Tahoma", "Segoe UI", "Helv",
                                               "System"};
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
    if (pixels > 0) {
        font.setPixelSize(pixels);
    }
    if (t.weight != 0) {
        font.setWeight(static_cast<QFont::Weight>(std::clamp<int>(t.weight, 1, 1000)));
    }
    font.setItalic(t.italic);
    return font;
}

// A registered control class: list boxes, scroll bars and combo boxes are
// not, and a dialog is no control.
const WindowClass* ControlClass(const TemplateName& className)
{
    const WindowClass* found = className.form == TemplateName::Ordinal
                                   ? FindClass(className.ordinal)
                                   : FindClass(FromTemplate(className.text));
    return found != &DIALOG_CLASS ? found : nullptr;
}

QWidget* CreateDialogWidget(WindowRecord* dialog, QWidget*)
{
    dialog->classData = std::make_unique<DialogRecord>();
    return new DialogWidget(dialog->handle);
}

bool IsDialogClass(const TemplateName& className)
{
    return className.form == TemplateName::None ||
           (className.form == TemplateName::Text &&
            FromTemplate(className.text).compare(QLatin1String("#32770"), Qt::CaseInsensitive) == 0);
}

}  // namespace

const WindowClass DIALOG_CLASS = {"#32770", DIALOG_ATOM, CreateDialogWidget, DialogWindowProc};

WindowRecord* NewDialog(DWORD style, DWORD exStyle, const QSize& client, const QPoint* windowAt, HWND owner,
                        DLGPROC proc, const QString& title, const QFont& font)
{
    WindowRecord* dialog = NewWindowRecord(DIALOG_CLASS);
    if (dialog == nullptr) {
        return nullptr;
    }
    QWidget* widget = DIALOG_CLASS.create(dialog, nullptr);
    DialogRecord* d = &DialogOf(dialog);
    dialog->style = style;
    dialog->exStyle = exStyle;
    WindowRecord* ownerRecord = LiveWindow(owner);
    if (ownerRecord != nullptr) {
        ownerRecord = TopLevelOf(ownerRecord);
    }
    dialog->owner = HandleOf(ownerRecord);
    d->proc = proc;
    dialog->text = title;
    DialogBaseUnits(font, &d->baseX, &d->baseY);
    AddTopLevel(dialog);

    dialog->widget = widget;
    BindWidget(widget, dialog);
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint;
    const bool titled = (style & WS_CAPTION) == WS_CAPTION;
    flags |= titled ? Qt::WindowTitleHint : Qt::FramelessWindowHint;
    if ((style & WS_SYSMENU) != 0) {
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (titled && (style & WS_MINIMIZEBOX) != 0) flags |= Qt::WindowMinimizeButtonHint;
        if (titled && (style & WS_MAXIMIZEBOX) != 0) flags |= Qt::WindowMaximizeButtonHint;
    }
    widget->setWindowFlags(flags);  // modal by the layer's own rules (queue.cpp), not Qt's
    widget->setFont(font);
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
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QRect area = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 640, 480);
        const QSize outer = client.grownBy(frame);
        at = area.topLeft() + QPoint((area.width() - outer.width()) / 2, (area.height() - outer.height()) / 2);
    }
    // `at` is the window's corner; the client area sits inside its frame.
    PlaceTopLevel(dialog, QRect(at + QPoint(frame.left(), frame.top()), client));
    SetTitle(dialog);
    if (ownerRecord != nullptr && ownerRecord->widget != nullptr) {
        widget->winId();
        ownerRecord->widget->winId();
        widget->windowHandle()->setTransientParent(ownerRecord->widget->windowHandle());
    }
    return dialog;
}

WindowRecord* CreateControl(WindowRecord* dialog, const NewControl& made)
{
    WindowRecord* control = NewWindowRecord(*made.windowClass);
    if (control == nullptr) {
        return nullptr;
    }
    control->style = made.style;
    control->exStyle = made.exStyle;
    control->id = made.id;
    control->parent = dialog;
    control->text = made.text;
    QWidget* widget = made.windowClass->create(control, dialog->widget);
    control->widget = widget;
    BindWidget(widget, control);
    dialog->children.push_back(control);
    widget->setGeometry(made.rect.translated(ClientRectOf(dialog).topLeft()));
    widget->setEnabled((made.style & WS_DISABLED) == 0);
    DispatchToWindow(control, WM_CREATE, 0, 0);
    widget->setVisible((made.style & WS_VISIBLE) != 0);
    return control;
}

INT_PTR DialogBoxIndirectParamA(HINSTANCE, LPCDLGTEMPLATEA dialogTemplate, HWND owner, DLGPROC dialogProc,
                                LPARAM initParam)
{
    if (owner != nullptr && LiveWindow(owner) == nullptr) {
        return -1;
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
    std::vector<const WindowClass*> classes(t.items.size());
    for (size_t k = 0; k < t.items.size(); ++k) {
        classes[k] = ControlClass(t.items[k].className);
        if (classes[k] == nullptr) {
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
    if (t.hasFont || (t.style & DS_FIXEDSYS) != 0) {
        DialogBaseUnits(font, &baseX, &baseY);
    } else {
        SystemFontBaseUnits(&baseX, &baseY);
    }

    // Overlapped windows always get a caption; the dialog manager sized the
    // window for the template's own style, so the extra frame comes out of
    // the client area, as on the platform.
    const DWORD templateStyle = t.style;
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
    const QMargins asTemplate = NonClientOf(templateStyle, exStyle);
    const QMargins asCreated = NonClientOf(style, exStyle);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize largest = (screen != nullptr ? screen->geometry().size() : QSize(4096, 4096)) + QSize(64, 64);
    const int width = MulDivRound(t.cx, baseX, 4) + asTemplate.left() + asTemplate.right() -
                      asCreated.left() - asCreated.right();
    const int height = MulDivRound(t.cy, baseY, 8) + asTemplate.top() + asTemplate.bottom() -
                       asCreated.top() - asCreated.bottom();
    // Like the platform, a top-level window is kept within the screen's size.
    const QSize client(std::clamp(width, 0, largest.width()), std::clamp(height, 0, largest.height()));
    QPoint windowAt(MulDivRound(t.x, baseX, 4) - asTemplate.left(), MulDivRound(t.y, baseY, 8) - asTemplate.top());
    WindowRecord* topOwner = owner != nullptr ? TopLevelOf(LiveWindow(owner)) : nullptr;
    if ((style & DS_ABSALIGN) == 0 && topOwner != nullptr) {
        windowAt += ClientOriginOnScreen(topOwner);
    }

    WindowRecord* dialog = NewDialog(style, exStyle, client, (style & DS_CENTER) != 0 ? nullptr : &windowAt, owner,
                                     dialogProc, FromTemplate(t.title), font);
    if (dialog == nullptr) {
        return -1;
    }
    DialogRecord& d = DialogOf(dialog);
    d.baseX = baseX;
    d.baseY = baseY;
    if (t.hasFont) {
        d.ownFont = NewFont(font);
        dialog->font = d.ownFont;
        // The dialog hears of its font before it has controls.
        DispatchToWindow(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(d.ownFont), FALSE);
    }
    for (size_t k = 0; k < t.items.size(); ++k) {
        const TemplateItem& item = t.items[k];
        NewControl made;
        made.windowClass = classes[k];
        made.style = item.style | WS_CHILD;
        made.exStyle = item.exStyle | WS_EX_NOPARENTNOTIFY;
        if (made.windowClass == &EDIT_CLASS && (made.style & WS_BORDER) != 0) {
            made.style &= ~WS_BORDER;  // the three-dimensional look's sunken edge instead
            made.exStyle |= WS_EX_CLIENTEDGE;
        }
        made.id = static_cast<int>(t.extended ? item.id : static_cast<WORD>(item.id));
        made.rect = QRect(MulDivRound(item.x, baseX, 4), MulDivRound(item.y, baseY, 8),
                          std::max(0, MulDivRound(item.cx, baseX, 4)), std::max(0, MulDivRound(item.cy, baseY, 8)));
        if (item.title.form == TemplateName::Text) {
            made.text = FromTemplate(item.title.text);
        }
        WindowRecord* control = CreateControl(dialog, made);
        if (control == nullptr) {
            continue;
        }
        if (d.ownFont != nullptr) {
            DispatchToWindow(control, WM_SETFONT, reinterpret_cast<WPARAM>(d.ownFont), FALSE);
        }
        // A control that says it is a default push button names the default id.
        if (d.defId == IDOK && (DialogCodeOf(control, nullptr) & DLGC_DEFPUSHBUTTON) != 0) {
            d.defId = static_cast<WORD>(made.id);
        }
    }
    return RunModalDialog(dialog, initParam);
}
