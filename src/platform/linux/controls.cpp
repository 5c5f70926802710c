// The predefined controls: push buttons, edits, statics and the status bar,
// each a Qt widget driven by its own window procedure.
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <climits>

#include "platform/linux/user_internal.h"

namespace {

// Creates the Qt widget behind each child control and answers the window messages sent to it.
// CreateControl builds record and widget as a pair, registers the record and only then fills in
// the text; after that the four procedures turn messages into widget calls and changes to the
// record. WM_GETTEXT is answered from the record and not from the widget, so a text change has to
// reach both. User actions travel the other way, from Qt signals to NotifyParent. The parent may
// destroy the control while it handles a notification, hence the LiveWindow checks between two
// steps that both need it.
constexpr UINT BM_SETSTATE = 0x00F3;
constexpr LRESULT BST_PUSHED = 0x0004;
constexpr UINT SB_GETBORDERS = WM_USER + 7;
constexpr WPARAM SB_SIMPLEID = 0xFF;
// SB_SETPARTS refuses a larger count. Indexes 0 to 255 are also what the low byte of SB_SETTEXTA's
// wParam can name.
constexpr size_t MAX_STATUS_PARTS = 256;
constexpr DWORD SS_TYPEMASK = 0x001F;
constexpr DWORD SS_CENTER = 0x0001;
constexpr DWORD SS_RIGHT = 0x0002;
constexpr DWORD SS_SIMPLE = 0x000B;
constexpr DWORD SS_LEFTNOWORDWRAP = 0x000C;
constexpr DWORD SS_CENTERIMAGE = 0x0200;
constexpr DWORD CCS_TOP = 0x0001;
constexpr DWORD CCS_NORESIZE = 0x0004;
constexpr DWORD CCS_NOPARENTALIGN = 0x0008;

// The status bar's metrics: its height is the font's plus this, parts start
// this far down and sit this far apart.
constexpr int STATUS_PADDING = 6;
constexpr int STATUS_BORDER_Y = 2;
constexpr int STATUS_GAP = 2;
// Applies to drawing only; the rectangle SB_GETRECT reports is the part without this inset.
constexpr int STATUS_TEXT_INSET = 3;

// The cast is unchecked, so the record must be of kind Edit, the kind CreateControl gives a
// QPlainTextEdit.
QPlainTextEdit* EditWidget(HWND edit)
{
    return static_cast<QPlainTextEdit*>(edit->widget);
}

// ---- shared text and font messages ----------------------------------------------

bool CommonMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, const QString& text, LRESULT* result)
{
    // True means the message was answered and the result is set; false leaves the result untouched
    // and the caller goes on with its own cases. The text is passed in because each kind keeps it
    // elsewhere: in text, in editText or in the first status part.
    switch (message) {
    case WM_GETTEXT:
        *result = CopyAnsi(ToAnsi(text), reinterpret_cast<char*>(lParam), static_cast<int>(wParam));
        return true;
    // Counted after conversion to ANSI, so that it agrees with the bytes WM_GETTEXT copies and not
    // with the UTF-16 length.
    case WM_GETTEXTLENGTH:
        *result = static_cast<LRESULT>(ToAnsi(text).size());
        return true;
    case WM_SETFONT:
        // The handle goes through LiveFont here and again in WM_GETFONT, so the answer depends on
        // the font's state when asked, not when it was set.
        window->font = LiveFont(reinterpret_cast<void*>(wParam));
        window->widget->setFont(FontOf(window->font));
        if (lParam != 0) window->widget->update();
        *result = 0;
        return true;
    case WM_GETFONT:
        *result = reinterpret_cast<LRESULT>(LiveFont(window->font));
        return true;
    default:
        return false;
    }
}

// ---- statics ------------------------------------------------------------------------

// "&&" shows one ampersand, "&x" an x (the platform underlines it).
QString WithoutPrefixes(const QString& text)
{
    QString shown;
    shown.reserve(text.size());
    for (qsizetype k = 0; k < text.size(); ++k) {
        // An ampersand is dropped and the character after it kept unexamined, which is how "&&"
        // yields one. The last character has nothing after it, so an ampersand there stays: "A&&B
        // &C&" becomes "A&B C&".
        if (text[k] == QLatin1Char('&') && k + 1 < text.size()) {
            ++k;
        }
        shown += text[k];
    }
    return shown;
}

void ShowStaticText(HWND control)
{
    auto* label = static_cast<QLabel*>(control->widget);
    // QLabel holds either text or a pixmap, and setting text would drop the icon. The text stays
    // in the record for WM_GETTEXT.
    if ((control->style & SS_TYPEMASK) == SS_ICON) {
        return;
    }
    label->setText((control->style & SS_NOPREFIX) != 0 ? control->text : WithoutPrefixes(control->text));
}

// ---- edits --------------------------------------------------------------------------

QString ShownText(const QString& text)
{
    QString shown = text;
    // Pairs go first. If lone carriage returns were replaced before them, "a\r\nb" would become
    // "a\n\nb" and show an extra empty line.
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

// The way back from ShownText: each paragraph break becomes CR LF. The raw text is used because
// toPlainText would also turn non-breaking spaces into plain ones.
QString DocumentText(QPlainTextEdit* edit)
{
    QString text = edit->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1String("\r\n"));
    return text;
}

// Positions the program sees count each line break as two characters.
int ProgramPosition(QPlainTextEdit* edit, int documentPosition)
{
    // The block number equals the count of breaks before the position, and each adds one
    // character. In "ab\r\ncd" the "c" is at 3 for Qt, in block 1, and so at 4 for the program.
    return documentPosition + edit->document()->findBlock(documentPosition).blockNumber();
}

// The inverse of ProgramPosition, walking the blocks with their bounds in program positions. In
// "ab\r\ncd" block 0 spans 0 to 2 and block 1 spans 4 to 6, so 4 gives 3, while 3, between CR and
// LF, gives 2, the end of the first line.
int DocumentPosition(QPlainTextEdit* edit, long long programPosition)
{
    QTextDocument* document = edit->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const long long start = block.position() + block.blockNumber();
        const long long end = start + block.length() - 1;  // before the break
        // The last block takes whatever is left, and the clamp brings a position past the end back
        // to the end of the text and a negative one to 0.
        if (programPosition <= end || !block.next().isValid()) {
            return block.position() + static_cast<int>(std::clamp(programPosition - start, 0LL, end - start));
        }
        if (programPosition < end + 2) {
            return block.position() + block.length() - 1;  // inside the CR LF
        }
    }
    // The last block returns above, so this is reached only when there are no blocks at all.
    return 0;
}

// The platform breaks lines only after delimiters such as spaces and cuts
// a word longer than the line at the edge. Text without spaces has no
// delimiter, so breaking anywhere is that rule exactly; otherwise Qt's word
// boundaries stand in, which also allow breaks after some punctuation.
void ChooseWrap(HWND edit, const QString& text)
{
    QPlainTextEdit* widget = EditWidget(edit);
    const bool spaced = text.contains(QLatin1Char(' ')) || text.contains(QLatin1Char('\t'));
    const QTextOption::WrapMode mode = spaced ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::WrapAnywhere;
    // Typing comes through here as well, so the widget is touched only when the mode flips, as
    // when the first space or tab arrives or the last one goes.
    if (widget->wordWrapMode() != mode) {
        widget->setWordWrapMode(mode);
    }
}

void SetEditText(HWND edit, const QString& text)
{
    QPlainTextEdit* widget = EditWidget(edit);
    ChooseWrap(edit, text);
    // The program's string is kept as given, so text set with bare "\n" breaks reads back that way
    // until an edit rewrites it from the document.
    edit->editText = text;
    // Keeps the contentsChange handler quiet while the document is replaced. Without it the
    // handler would overwrite editText with the CR LF form and notify the parent of the program's
    // own change.
    edit->settingText = true;
    widget->setPlainText(ShownText(text));
    QTextCursor start = widget->textCursor();
    start.movePosition(QTextCursor::Start);
    widget->setTextCursor(start);
    edit->settingText = false;
}

void InsertIntoEdit(HWND edit, const QString& text)
{
    // Qt's read-only flag stops the user but not insertPlainText, so the style is checked here.
    // The insertion replaces a selection, and contentsChange then updates editText and notifies
    // the parent.
    if ((edit->style & ES_READONLY) == 0) {
        EditWidget(edit)->insertPlainText(text);
    }
}

// WM_CHAR brings one ANSI byte, which is one character.
void TypeByte(HWND edit, unsigned char byte)
{
    const char text[] = {static_cast<char>(byte), '\0'};
    InsertIntoEdit(edit, FromAnsi(text));
}

int EditLineCount(HWND edit)
{
    QPlainTextEdit* widget = EditWidget(edit);
    QTextDocument* document = widget->document();
    if ((edit->style & ES_MULTILINE) == 0) {
        return 1;
    }
    if (widget->lineWrapMode() == QPlainTextEdit::NoWrap) {
        return std::max(1, document->blockCount());
    }
    // Wrapped lines count, as the platform counts display lines.
    const qreal width = ClientRectOf(edit).width() - 2 * document->documentMargin();
    QTextOption option = document->defaultTextOption();
    option.setWrapMode(widget->wordWrapMode());
    int lines = 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        // Each paragraph is laid out afresh at the client width instead of asking the widget's own
        // layout. One that wraps into three lines, an empty one and a short one give 3 + 1 + 1 =
        // 5.
        QTextLayout layout(block.text(), widget->font());
        layout.setTextOption(option);
        layout.beginLayout();
        int inBlock = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width falls to zero or below when the client area is no wider than its two
            // margins, so one pixel is the least.
            line.setLineWidth(std::max<qreal>(1, width));
            ++inBlock;
        }
        layout.endLayout();
        lines += std::max(1, inBlock);
    }
    return std::max(1, lines);
}

// ---- status bars ----------------------------------------------------------------------

int StatusHeight(HWND bar)
{
    return QFontMetrics(bar->widget->font()).height() + STATUS_PADDING;
}

// The lines lie inside the rectangle. The bottom and right ones are drawn last and so own the
// top-right and bottom-left corners. Swapping the two colours turns a sunken border into a raised
// one.
void DrawThinBorder(QPainter& painter, const QRect& r, const QColor& topLeft, const QColor& bottomRight)
{
    if (r.width() <= 0 || r.height() <= 0) {
        return;
    }
    painter.fillRect(QRect(r.left(), r.top(), r.width(), 1), topLeft);
    painter.fillRect(QRect(r.left(), r.top(), 1, r.height()), topLeft);
    painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), bottomRight);
    painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), bottomRight);
}

// Paints straight from the bar's record and keeps no text of its own, so after a change to parts
// or edges an update() is enough.
class StatusWidget : public QWidget {
public:
    StatusWidget(HWND self, QWidget* parent) : QWidget(parent), self_(self) {}

protected:
    // Each part in its sunken border; a tab centres what follows, a second
    // one right-aligns it.
    void paintEvent(QPaintEvent*) override
    {
        // Looked up at each paint, since the widget may still be asked to paint when its record
        // has gone or the application is shutting down.
        HWND bar = LiveWindow(self_);
        if (bar == nullptr || TearingDown()) {
            return;
        }
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(palette().color(QPalette::WindowText));
        for (size_t k = 0; k < bar->parts.size(); ++k) {
            const QRect part = StatusPartRect(bar, static_cast<int>(k));
            const WORD type = bar->parts[k].type;
            if ((type & SBT_NOBORDERS) == 0) {
                const bool out = (type & SBT_POPOUT) != 0;
                DrawThinBorder(painter, part, SysColor(out ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW),
                               SysColor(out ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT));
            }
            const QRect inside = part.adjusted(STATUS_TEXT_INSET, 1, -STATUS_TEXT_INSET, -1);
            const QStringList pieces = bar->parts[k].text.split(QLatin1Char('\t'));
            const Qt::Alignment aligns[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
            // The clip keeps long text out of the neighbouring part. It must be undone before the
            // next round, or the next part's border would be clipped away.
            painter.save();
            painter.setClipRect(inside);
            // "a\tb\tc" puts a at the left, b in the middle and c at the right, and "\t\tc" fills
            // only the right. Pieces after a third tab are not drawn.
            for (qsizetype p = 0; p < pieces.size() && p < 3; ++p) {
                painter.drawText(inside, static_cast<int>(aligns[p] | Qt::AlignVCenter | Qt::TextSingleLine), pieces[p]);
            }
            painter.restore();
        }
    }

private:
    HWND self_;
};

}  // namespace

// ---- creation -----------------------------------------------------------------------------

HWND CreateControl(HWND dialog, const NewControl& made)
{
    // The record's address is the HWND itself and the signal handlers below capture it, so it
    // lives on the heap and must not move.
    auto* control = new QsWindowHandle;
    control->kind = made.kind;
    control->style = made.style;
    control->exStyle = made.exStyle;
    control->id = made.id;
    control->parent = dialog;
    control->text = made.text;
    QWidget* parent = dialog->widget;
    QWidget* widget = nullptr;
    switch (made.kind) {
    case WindowKind::Button: {
        auto* button = new QPushButton(made.text, parent);
        // Qt makes push buttons in a QDialog auto-default, which would let the default button
        // follow the focus; here the style alone decides it.
        button->setAutoDefault(false);
        button->setDefault((made.style & 0x0F) == BS_DEFPUSHBUTTON);
        // This reports clicks that Qt itself handles. ButtonProc's simulated clicks use setDown,
        // which emits no clicked signal, so they are not reported twice.
        QObject::connect(button, &QPushButton::clicked, [control] {
            if (LiveWindow(control) != nullptr && !TearingDown()) {
                NotifyParent(control, BN_CLICKED);
            }
        });
        widget = button;
        break;
    }
    case WindowKind::Edit: {
        auto* edit = new QPlainTextEdit(parent);
        const bool multiline = (made.style & ES_MULTILINE) != 0;
        const bool framed = (made.style & WS_BORDER) != 0 || (made.exStyle & WS_EX_CLIENTEDGE) != 0;
        edit->setFrameStyle(framed ? (QFrame::StyledPanel | QFrame::Sunken) : QFrame::NoFrame);
        edit->setVerticalScrollBarPolicy(multiline && (made.style & WS_VSCROLL) != 0 ? Qt::ScrollBarAlwaysOn
                                                                                    : Qt::ScrollBarAlwaysOff);
        edit->setHorizontalScrollBarPolicy(multiline && (made.style & WS_HSCROLL) != 0 ? Qt::ScrollBarAlwaysOn
                                                                                      : Qt::ScrollBarAlwaysOff);
        // Multi-line edits wrap words unless they scroll sideways.
        const bool wraps = multiline && (made.style & (WS_HSCROLL | ES_AUTOHSCROLL)) == 0;
        // A single-line edit does not wrap either, whatever its scroll styles.
        edit->setLineWrapMode(wraps ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
        edit->setReadOnly((made.style & ES_READONLY) != 0);
        edit->setTabChangesFocus(true);
        // EditLineCount takes this margin off both sides of the client width, reading it back from
        // the document.
        edit->document()->setDocumentMargin(1);
        // Runs for user edits and for text that EditProc inserts, and returns early while
        // SetEditText is at work.
        QObject::connect(edit->document(), &QTextDocument::contentsChange, [control](int, int removed, int added) {
            if (LiveWindow(control) == nullptr || control->settingText || TearingDown() || removed + added == 0) {
                return;
            }
            const QString now = DocumentText(EditWidget(control));
            // Qt also signals changes that leave the characters alone, such as formatting, with
            // equal counts removed and added; comparing the text keeps those from the parent.
            if (now == control->editText) {
                return;
            }
            // Stored before the notifications, because the parent commonly reads the text while
            // handling them.
            control->editText = now;
            ChooseWrap(control, now);
            NotifyParent(control, EN_UPDATE);
            // The parent may have destroyed the edit while handling EN_UPDATE.
            if (LiveWindow(control) != nullptr) {
                NotifyParent(control, EN_CHANGE);
            }
        });
        widget = edit;
        break;
    }
    case WindowKind::Static: {
        auto* label = new QLabel(parent);
        label->setTextFormat(Qt::PlainText);
        label->setContentsMargins(0, 0, 0, 0);
        const DWORD type = made.style & SS_TYPEMASK;
        Qt::Alignment align = type == SS_CENTER ? Qt::AlignHCenter : type == SS_RIGHT ? Qt::AlignRight : Qt::AlignLeft;
        align |= (made.style & SS_CENTERIMAGE) != 0 || type == SS_ICON ? Qt::AlignVCenter : Qt::AlignTop;
        label->setAlignment(align);
        label->setWordWrap(type != SS_LEFTNOWORDWRAP && type != SS_SIMPLE);
        widget = label;
        break;
    }
    case WindowKind::StatusBar:
        widget = new StatusWidget(control, parent);
        break;
    case WindowKind::Desktop:
    case WindowKind::Dialog:
        // These kinds are not made here. The record has not been registered or added to the dialog
        // yet, so deleting it leaves nothing behind.
        delete control;
        return nullptr;
    }
    // Widget, binding and registration come before the text, since SetEditText, ShowStaticText and
    // PlaceStatusBar all reach the widget through the record.
    control->widget = widget;
    BindWidget(widget, control);
    RegisterRecord(control, RecordType::Window);
    dialog->children.push_back(control);
    widget->setGeometry(made.rect);
    widget->setEnabled((made.style & WS_DISABLED) == 0);
    if (made.kind == WindowKind::Edit) {
        SetEditText(control, made.text);
    } else if (made.kind == WindowKind::Static) {
        ShowStaticText(control);
    } else if (made.kind == WindowKind::StatusBar) {
        // Status bars ignore the given rectangle and take the parent's bottom.
        control->parts[0].text = made.text;
        PlaceStatusBar(control);
    }
    // Shown last, so that the control first appears with its final place and text. A child added
    // to a visible parent stays hidden in Qt until it is shown.
    widget->setVisible((made.style & WS_VISIBLE) != 0);
    return control;
}

// The pixmap is chosen for the label's present size, so the geometry must be set before; a later
// resize does not pick a new one.
void SetStaticIcon(HWND control, const QIcon& icon)
{
    static_cast<QLabel*>(control->widget)->setPixmap(icon.pixmap(control->widget->size()));
}

void EditSelectAll(HWND edit)
{
    QPlainTextEdit* widget = EditWidget(edit);
    QTextCursor all = widget->textCursor();
    all.select(QTextCursor::Document);
    widget->setTextCursor(all);
}

void PlaceStatusBar(HWND bar)
{
    // With this style the program places the bar itself, and the calls after WM_SIZE and
    // WM_SETFONT leave it alone.
    if ((bar->style & CCS_NORESIZE) != 0) {
        return;
    }
    const QWidget* parent = bar->parent->widget;
    const int height = StatusHeight(bar);
    // The low two bits hold the alignment, and whatever is not CCS_TOP goes to the bottom: in a
    // parent 300 high a bar of 22 starts at 278.
    int y = (bar->style & 0x03) == CCS_TOP ? 0 : parent->height() - height;
    // Only the vertical position is kept; width and height still follow the parent and the font.
    if ((bar->style & CCS_NOPARENTALIGN) != 0) {
        y = bar->widget->y();
    }
    bar->widget->setGeometry(0, y, parent->width(), height);
}

// A negative edge stands for the bar's right end. With edges {100, -1} and a width of 300, part 0
// covers 0 to 100 and part 1 covers 102 to 300. The index must be below the number of edges, which
// SB_SETPARTS keeps equal to the number of parts.
QRect StatusPartRect(HWND bar, int part)
{
    const int width = bar->widget->width();
    auto rightOf = [&](int k) { return bar->edges[static_cast<size_t>(k)] < 0 ? width : bar->edges[static_cast<size_t>(k)]; };
    const int left = part == 0 ? 0 : rightOf(part - 1) + STATUS_GAP;
    const int right = rightOf(part);
    // A part whose edge lies left of its start gets width 0, and DrawThinBorder then draws
    // nothing.
    return QRect(left, STATUS_BORDER_Y, std::max(0, right - left), bar->widget->height() - STATUS_BORDER_Y);
}

// ---- window procedures ----------------------------------------------------------------

LRESULT ButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* widget = static_cast<QPushButton*>(button->widget);
    LRESULT result = 0;
    if (CommonMessage(button, message, wParam, lParam, button->text, &result)) {
        return result;
    }
    const bool enabled = (button->style & WS_DISABLED) == 0;
    switch (message) {
    case WM_SETTEXT:
        button->text = FromAnsi(reinterpret_cast<const char*>(lParam));
        widget->setText(button->text);
        return TRUE;
    case BM_CLICK:
        if (enabled) {
            // Played as a press and a release at (0, 0), which lies inside the button, so the
            // release counts as a click. The press moves the focus, and what that sets off may
            // destroy the button, hence the check before the release.
            ButtonProc(button, WM_LBUTTONDOWN, 0, 0);
            if (LiveWindow(button) != nullptr) ButtonProc(button, WM_LBUTTONUP, 0, 0);
        }
        return 0;
    case WM_LBUTTONDOWN:
        ChangeFocus(TopLevelOf(button), button, FocusBy::Program);
        button->pushed = true;
        widget->setDown(true);
        return 0;
    case WM_LBUTTONUP: {
        // A release without a press before it is no click.
        if (!button->pushed) return 0;
        // Cleared before the notification, so that a parent asking for BM_GETSTATE sees the button
        // up, and so that the button is not touched after the parent may have destroyed it.
        button->pushed = false;
        widget->setDown(false);
        // The coordinates are signed: a release one pixel left of the button arrives as 0xFFFF and
        // must read as -1, outside, not as 65535.
        const QPoint at(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        if (widget->rect().contains(at)) NotifyParent(button, BN_CLICKED);
        return 0;
    }
    case WM_KEYDOWN:
        // The key only presses the button; the click comes with WM_KEYUP, so a repeating key still
        // gives one.
        if (wParam == VK_SPACE && enabled) {
            button->pushed = true;
            widget->setDown(true);
        }
        return 0;
    case WM_KEYUP:
        if (wParam == VK_SPACE && button->pushed) {
            button->pushed = false;
            widget->setDown(false);
            NotifyParent(button, BN_CLICKED);
        }
        return 0;
    case BM_GETSTATE: {
        const HWND top = TopLevelOf(button);
        // Down either through messages, which set pushed, or through the user's mouse, which Qt
        // tracks in isDown.
        return (button->pushed || widget->isDown() ? BST_PUSHED : 0) | (top->focus == button ? BST_FOCUS : 0);
    }
    case BM_SETSTATE:
        // Changes the look only; the parent is not notified.
        button->pushed = wParam != 0;
        widget->setDown(button->pushed);
        return 0;
    default:
        return 0;
    }
}

LRESULT EditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam)
{
    QPlainTextEdit* widget = EditWidget(edit);
    LRESULT result = 0;
    if (CommonMessage(edit, message, wParam, lParam, edit->editText, &result)) {
        return result;
    }
    const bool multiline = (edit->style & ES_MULTILINE) != 0;
    HWND parent = edit->parent;
    const bool inDialog = parent != nullptr && parent->kind == WindowKind::Dialog;
    switch (message) {
    case WM_SETTEXT:
        SetEditText(edit, FromAnsi(reinterpret_cast<const char*>(lParam)));
        // Documented: a multi-line edit does not report WM_SETTEXT as a change.
        if (!multiline) {
            // SetEditText silences the contentsChange handler, so a single-line edit's
            // notifications are sent from here.
            NotifyParent(edit, EN_UPDATE);
            if (LiveWindow(edit) != nullptr) NotifyParent(edit, EN_CHANGE);
        }
        return TRUE;
    case EM_GETSEL: {
        const QTextCursor cursor = widget->textCursor();
        const int start = ProgramPosition(widget, cursor.selectionStart());
        const int end = ProgramPosition(widget, cursor.selectionEnd());
        if (wParam != 0) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(start);
        if (lParam != 0) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(end);
        // Two 16-bit halves hold the answer, so a position above 65535 gives -1. The pointers,
        // either of which may be null, receive the full values.
        return start > 0xFFFF || end > 0xFFFF ? -1 : static_cast<LRESULT>(static_cast<DWORD>(MAKELONG(start, end)));
    }
    case EM_SETSEL: {
        QTextCursor cursor = widget->textCursor();
        // Narrowed to int before widening, so that a -1 passed as 0xFFFFFFFF in a 64-bit wParam is
        // still -1 and not 4294967295.
        const auto start = static_cast<long long>(static_cast<int>(wParam));
        const auto end = static_cast<long long>(static_cast<int>(lParam));
        if (start == -1) {
            cursor.clearSelection();
        } else {
            // The first position sets the anchor and the second the caret. A negative end means
            // the end of the text, so 0 and -1 select everything; characterCount includes the
            // final paragraph mark, hence the minus one.
            cursor.setPosition(DocumentPosition(widget, start));
            cursor.setPosition(end < 0 ? widget->document()->characterCount() - 1 : DocumentPosition(widget, end),
                               QTextCursor::KeepAnchor);
        }
        widget->setTextCursor(cursor);
        return 0;
    }
    case EM_GETLINECOUNT:
        return EditLineCount(edit);
    case WM_KEYDOWN:
        // A multi-line edit in a dialog gets every key, and so handles the
        // dialog's own keys itself.
        if (multiline && inDialog) {
            if (wParam == VK_TAB) {
                DispatchToWindow(parent, WM_NEXTDLGCTL, ShiftDown() ? 1 : 0, 0);
            } else if (wParam == VK_ESCAPE) {
                // Queued and not dispatched, so the dialog closes after this message is done with
                // the edit.
                QueueMessage(MSG{parent, WM_CLOSE, 0, 0, GetTickCount(), {0, 0}});
            } else if (wParam == VK_RETURN && (edit->style & ES_WANTRETURN) == 0) {
                // The counterpart of the '\r' case in WM_CHAR: without ES_WANTRETURN the key
                // presses the default button and inserts nothing, with it the reverse.
                PressDefaultButton(parent);
            }
        }
        return 0;
    case WM_CHAR: {
        const auto byte = static_cast<unsigned char>(wParam & 0xFF);
        if (byte == '\r') {
            if (multiline && (!inDialog || (edit->style & ES_WANTRETURN) != 0)) {
                InsertIntoEdit(edit, QStringLiteral("\n"));
            }
        } else if (byte == '\b') {
            // Edits through a cursor bypass Qt's read-only flag, so the style is checked here as
            // well.
            if ((edit->style & ES_READONLY) == 0) {
                QTextCursor cursor = widget->textCursor();
                // Without a selection the character before the caret is selected and removed; at
                // the start of the text nothing is. A line break is one character to Qt, so CR and
                // LF go together.
                if (!cursor.hasSelection()) cursor.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
                cursor.removeSelectedText();
                widget->setTextCursor(cursor);
            }
        } else if (byte == '\t') {
            // In a dialog the tab has already moved the focus on WM_KEYDOWN, so its character is
            // dropped.
            if (multiline && !inDialog) InsertIntoEdit(edit, QStringLiteral("\t"));
        } else if (byte >= 0x20 && byte != 0x7F) {
            TypeByte(edit, byte);
        }
        return 0;
    }
    default:
        return 0;
    }
}

LRESULT StaticProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (CommonMessage(control, message, wParam, lParam, control->text, &result)) {
        return result;
    }
    if (message == WM_SETTEXT) {
        control->text = FromAnsi(reinterpret_cast<const char*>(lParam));
        ShowStaticText(control);
        return TRUE;
    }
    return 0;
}

LRESULT StatusProc(HWND bar, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A reference into parts, good only until SB_SETPARTS resizes them, so it is used just for the
    // common messages. There is a first part to refer to because SB_SETPARTS refuses a count of
    // zero.
    const QString& first = bar->parts.front().text;
    LRESULT result = 0;
    // WM_SETFONT is held back because the bar's height depends on the font and it has to be placed
    // again afterwards.
    if (message != WM_SETFONT && CommonMessage(bar, message, wParam, lParam, first, &result)) {
        return result;
    }
    // Returns the length in the low word and the drawing type in the high word: "OK" with type
    // 0x0100 gives 0x01000002. The message carries no buffer size, so the caller must have room
    // for the whole text and its terminator, as learned from SB_GETTEXTLENGTHA. An unknown part
    // gives 0.
    auto textResult = [bar](size_t part, char* copyTo) -> LRESULT {
        if (part >= bar->parts.size()) return 0;
        const std::string bytes = ToAnsi(bar->parts[part].text);
        if (copyTo != nullptr) bytes.copy(copyTo, bytes.size()), copyTo[bytes.size()] = '\0';
        return static_cast<LRESULT>(static_cast<DWORD>(MAKELONG(std::min<size_t>(bytes.size(), 0xFFFF), bar->parts[part].type)));
    };
    switch (message) {
    case WM_SETFONT:
        CommonMessage(bar, message, wParam, lParam, first, &result);
        PlaceStatusBar(bar);
        return 0;
    case WM_SIZE:
        PlaceStatusBar(bar);
        return 0;
    case WM_SETTEXT:
        // Replaces the drawing type along with the text, so the first part goes back to a sunken
        // border.
        bar->parts.front() = StatusPart{FromAnsi(reinterpret_cast<const char*>(lParam)), 0};
        bar->widget->update();
        return TRUE;
    case SB_SETTEXTA: {
        const size_t part = wParam & 0xFF;
        if (part == SB_SIMPLEID || part >= bar->parts.size()) return FALSE;
        // The low byte of wParam names the part and the next one its drawing type: 0x0101 sets
        // part 1 with type 0x0100.
        bar->parts[part] = StatusPart{FromAnsi(reinterpret_cast<const char*>(lParam)), static_cast<WORD>(wParam & 0xFF00)};
        bar->widget->update();
        return TRUE;
    }
    case SB_GETTEXTA:
        return textResult(wParam, reinterpret_cast<char*>(lParam));
    case SB_GETTEXTLENGTHA:
        return textResult(wParam, nullptr);
    case SB_SETPARTS: {
        const auto* edges = reinterpret_cast<const int*>(lParam);
        if (wParam == 0 || wParam > MAX_STATUS_PARTS || edges == nullptr) return FALSE;
        // Edges and parts change together, since painting and SB_GETRECT check an index against
        // parts and then use it on edges. Parts beyond a smaller count lose their text.
        bar->edges.assign(edges, edges + wParam);
        bar->parts.resize(wParam);  // kept parts keep their text
        bar->widget->update();
        return TRUE;
    }
    case SB_GETPARTS: {
        auto* edges = reinterpret_cast<int*>(lParam);
        // Copies no more than the caller has room for but returns the full count, so a null
        // pointer serves to ask for the number alone.
        for (size_t k = 0; edges != nullptr && k < std::min<size_t>(wParam, bar->edges.size()); ++k) {
            edges[k] = bar->edges[k];
        }
        return static_cast<LRESULT>(bar->edges.size());
    }
    case SB_GETRECT: {
        auto* rect = reinterpret_cast<RECT*>(lParam);
        if (rect == nullptr || wParam >= bar->parts.size()) return FALSE;
        // A RECT's right and bottom lie just outside, while QRect::right() is the last pixel
        // inside, so the sums are used: left 102 and width 198 give 300, not 299.
        const QRect part = StatusPartRect(bar, static_cast<int>(wParam));
        *rect = RECT{part.left(), part.top(), part.left() + part.width(), part.top() + part.height()};
        return TRUE;
    }
    case SB_GETBORDERS: {
        auto* borders = reinterpret_cast<int*>(lParam);
        if (borders == nullptr) return FALSE;
        // The first part starts at the very left, so the horizontal border is 0; the other two are
        // the values StatusPartRect lays parts out with.
        borders[0] = 0;
        borders[1] = STATUS_BORDER_Y;
        borders[2] = STATUS_GAP;
        return TRUE;
    }
    default:
        return 0;
    }
}
