// The "Edit" class over QPlainTextEdit: text with the platform's line
// breaks, selections in the program's positions, typed bytes, line counts.
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

#include "platform/linux/user_internal.h"

namespace {

struct EditRecord : ClassRecord {
    QString text;  // as the program sees it (CR LF line breaks)
    bool settingText = false;
};

EditRecord& EditOf(WindowRecord* edit)
{
    return *static_cast<EditRecord*>(edit->classData.get());
}

QPlainTextEdit* EditWidget(WindowRecord* edit)
{
    return static_cast<QPlainTextEdit*>(edit->widget);
}

// The platform's edit metrics on Qt's own look: a bordered edit's sunken
// client edge is two pixels, its scroll bars are the platform's 17, and the
// text starts 4 pixels into the client; a line takes a character only if
// one more character and a pixel would still fit before the right margin,
// as Wine wraps (observed with the pane's fixed font).
constexpr int CLIENT_EDGE = 2;
constexpr int SCROLL_BAR_EXTENT = 17;
constexpr int DOCUMENT_MARGIN = 1;  // on every side of the text, the top included
constexpr int SIDE_MARGIN = 3;      // beside the document's, left and right
constexpr int WRAP_SLACK = 1;

class EditMetricsStyle final : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        if (metric == PM_ScrollBarExtent) {
            return SCROLL_BAR_EXTENT;
        }
        if (metric == PM_DefaultFrameWidth && qobject_cast<const QPlainTextEdit*>(widget) != nullptr) {
            return CLIENT_EDGE;
        }
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

QStyle* EditStyle()
{
    static EditMetricsStyle* style = new EditMetricsStyle;  // lives as long as Qt does
    return style;
}

// Qt's editor where the platform's edit behaves otherwise. Pastes take only
// text the clipboard holds (Qt 6.4's own paste crashes on an empty
// clipboard); a middle click pastes nothing, there being no X selection on
// the platform; the context menu comes through WM_CONTEXTMENU.
class PlatformEdit final : public QPlainTextEdit {
public:
    explicit PlatformEdit(QWidget* parent) : QPlainTextEdit(parent)
    {
        setStyle(EditStyle());
        verticalScrollBar()->setStyle(EditStyle());
        horizontalScrollBar()->setStyle(EditStyle());
        setBackgroundRole(QPalette::Base);  // the margins are the edit's, not the dialog's
        setAutoFillBackground(true);
        document()->setDocumentMargin(DOCUMENT_MARGIN);
        SetMargins();
    }

    QMargins TextMargins() const { return viewportMargins(); }

protected:
    void changeEvent(QEvent* event) override
    {
        QPlainTextEdit::changeEvent(event);
        if (event->type() == QEvent::FontChange) {
            SetMargins();
        }
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->matches(QKeySequence::Paste)) {
            if (WindowRecord* window = WindowForObject(this)) {
                DispatchToWindow(window, WM_PASTE, 0, 0);
            }
            event->accept();
            return;
        }
        QPlainTextEdit::keyPressEvent(event);
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::MiddleButton) {
            event->accept();
            return;
        }
        QPlainTextEdit::mousePressEvent(event);
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::MiddleButton) {
            event->accept();
            return;
        }
        QPlainTextEdit::mouseReleaseEvent(event);
    }

    void contextMenuEvent(QContextMenuEvent* event) override
    {
        WindowRecord* window = WindowForObject(this);
        if (window == nullptr) {
            return;
        }
        // From the keyboard the platform sends -1 and the edit picks the place.
        const LPARAM at = event->reason() == QContextMenuEvent::Keyboard
                              ? static_cast<LPARAM>(-1)
                              : static_cast<LPARAM>(MAKELONG(event->globalPos().x(), event->globalPos().y()));
        DispatchToWindow(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window->handle), at);
    }

    bool canInsertFromMimeData(const QMimeData* source) const override
    {
        return source != nullptr && source->hasText();
    }

    void insertFromMimeData(const QMimeData* source) override
    {
        if (source != nullptr && source->hasText() && !source->text().isEmpty()) {
            QPlainTextEdit::insertFromMimeData(source);
        }
    }

private:
    void SetMargins()
    {
        const QFontMetrics metrics(font());
        const int character =
            QFontInfo(font()).fixedPitch() ? metrics.horizontalAdvance(QLatin1Char('x')) : metrics.averageCharWidth();
        // Qt's layout keeps the caret's width clear at the right already.
        const int reserve = character + WRAP_SLACK - cursorWidth();
        setViewportMargins(SIDE_MARGIN, 0, SIDE_MARGIN + reserve, 0);
    }
};

// The platform's edit breaks a line at CR LF, at the CR CR LF it writes for
// a wrapped line, and at a bare LF; a bare CR is a character of its line.
// Each block of the document ends in one break, whose length in the
// program's text its user state keeps (typed breaks are CR LF); a bare CR
// shows as the sign for it, since Qt would start a block there.
constexpr int CR_LF = 2;
constexpr QChar CR_SIGN(0x240D);

int BreakLength(const QTextBlock& block)
{
    return block.userState() > 0 ? block.userState() : CR_LF;
}

// The text as shown, and the length of each break in order.
QString ShownText(const QString& text, std::vector<int>* breaks)
{
    QString shown;
    shown.reserve(text.size());
    for (qsizetype k = 0; k < text.size(); ++k) {
        const QChar c = text[k];
        if (c == QLatin1Char('\n')) {
            shown += QLatin1Char('\n');
            breaks->push_back(1);
        } else if (c == QLatin1Char('\r') && text.mid(k, 3) == QLatin1String("\r\r\n")) {
            shown += QLatin1Char('\n');
            breaks->push_back(3);
            k += 2;
        } else if (c == QLatin1Char('\r') && text.mid(k, 2) == QLatin1String("\r\n")) {
            shown += QLatin1Char('\n');
            breaks->push_back(2);
            k += 1;
        } else {
            shown += c == QLatin1Char('\r') ? CR_SIGN : c;
        }
    }
    return shown;
}

QString DocumentText(QPlainTextEdit* edit)
{
    QString text;
    for (QTextBlock block = edit->document()->begin(); block.isValid(); block = block.next()) {
        QString line = block.text();
        line.replace(CR_SIGN, QLatin1Char('\r'));
        text += line;
        if (block.next().isValid()) {
            const int length = BreakLength(block);
            text += length == 1 ? QLatin1String("\n") : length == 3 ? QLatin1String("\r\r\n") : QLatin1String("\r\n");
        }
    }
    return text;
}

// Positions the program sees count each break at its own length.
int ProgramPosition(QPlainTextEdit* edit, int documentPosition)
{
    const QTextBlock at = edit->document()->findBlock(documentPosition);
    int extra = 0;
    for (QTextBlock block = edit->document()->begin(); block.isValid() && block != at; block = block.next()) {
        extra += BreakLength(block) - 1;
    }
    return documentPosition + extra;
}

int DocumentPosition(QPlainTextEdit* edit, long long programPosition)
{
    QTextDocument* document = edit->document();
    long long start = 0;  // the block's first position in the program's text
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const long long end = start + block.length() - 1;  // before the break
        if (programPosition <= end || !block.next().isValid()) {
            return block.position() + static_cast<int>(std::clamp(programPosition - start, 0LL, end - start));
        }
        if (programPosition < end + BreakLength(block)) {
            return block.position() + block.length() - 1;  // inside the break
        }
        start = end + BreakLength(block);
    }
    return 0;
}

// The platform breaks lines only after delimiters such as spaces and cuts
// a word longer than the line at the edge. Text without spaces has no
// delimiter, so breaking anywhere is that rule exactly; otherwise Qt's word
// boundaries stand in, which also allow breaks after some punctuation.
void ChooseWrap(WindowRecord* edit, const QString& text)
{
    QPlainTextEdit* widget = EditWidget(edit);
    const bool spaced = text.contains(QLatin1Char(' ')) || text.contains(QLatin1Char('\t'));
    const QTextOption::WrapMode mode = spaced ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::WrapAnywhere;
    if (widget->wordWrapMode() != mode) {
        widget->setWordWrapMode(mode);
    }
}

void SetEditText(WindowRecord* edit, const QString& text)
{
    QPlainTextEdit* widget = EditWidget(edit);
    EditRecord& state = EditOf(edit);
    ChooseWrap(edit, text);
    state.text = text;
    state.settingText = true;
    std::vector<int> breaks;
    widget->setPlainText(ShownText(text, &breaks));
    size_t k = 0;
    for (QTextBlock block = widget->document()->begin(); block.isValid(); block = block.next(), ++k) {
        block.setUserState(k < breaks.size() ? breaks[k] : CR_LF);
    }
    QTextCursor start = widget->textCursor();
    start.movePosition(QTextCursor::Start);
    widget->setTextCursor(start);
    state.settingText = false;
}

void InsertIntoEdit(WindowRecord* edit, const QString& text)
{
    if ((edit->style & ES_READONLY) == 0) {
        EditWidget(edit)->insertPlainText(text);
    }
}

int EditLineCount(WindowRecord* edit)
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
    const QMargins margins = static_cast<PlatformEdit*>(widget)->TextMargins();
    const qreal width =
        ClientRectOf(edit).width() - margins.left() - margins.right() - 2 * document->documentMargin() -
        widget->cursorWidth();
    QTextOption option = document->defaultTextOption();
    option.setWrapMode(widget->wordWrapMode());
    int lines = 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        QTextLayout layout(block.text(), widget->font());
        layout.setTextOption(option);
        layout.beginLayout();
        int inBlock = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(std::max<qreal>(1, width));
            ++inBlock;
        }
        layout.endLayout();
        lines += std::max(1, inBlock);
    }
    return std::max(1, lines);
}

// The display lines as laid out on screen, each by its first document position.
std::vector<int> LineStarts(QPlainTextEdit* widget)
{
    std::vector<int> starts;
    for (QTextBlock block = widget->document()->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        const int lines = layout != nullptr ? layout->lineCount() : 0;
        if (lines == 0) {
            starts.push_back(block.position());
        }
        for (int k = 0; k < lines; ++k) {
            starts.push_back(block.position() + layout->lineAt(k).textStart());
        }
    }
    return starts;
}

// EM_LINEINDEX: where a display line starts; -1 asks for the caret's line.
LRESULT LineIndex(WindowRecord* edit, int line)
{
    QPlainTextEdit* widget = EditWidget(edit);
    const std::vector<int> starts = LineStarts(widget);
    if (line == -1) {
        const int caret = widget->textCursor().position();
        line = 0;
        while (line + 1 < static_cast<int>(starts.size()) && starts[static_cast<size_t>(line) + 1] <= caret) {
            ++line;
        }
    }
    if (line < 0 || line >= static_cast<int>(starts.size())) {
        return -1;
    }
    return ProgramPosition(widget, starts[static_cast<size_t>(line)]);
}

// The display line holding a document position.
int LineOf(const std::vector<int>& starts, int position)
{
    int line = 0;
    while (line + 1 < static_cast<int>(starts.size()) && starts[static_cast<size_t>(line) + 1] <= position) {
        ++line;
    }
    return line;
}

// A display line's characters in the program's text, without its break.
int DisplayLineLength(QPlainTextEdit* widget, const std::vector<int>& starts, int line)
{
    const int start = starts[static_cast<size_t>(line)];
    const QTextBlock block = widget->document()->findBlock(start);
    const int blockEnd = block.position() + block.length() - 1;
    const bool lastInBlock =
        line + 1 >= static_cast<int>(starts.size()) || starts[static_cast<size_t>(line) + 1] > blockEnd;
    const int end = lastInBlock ? blockEnd : starts[static_cast<size_t>(line) + 1];
    return ProgramPosition(widget, end) - ProgramPosition(widget, start);
}

// EM_LINELENGTH: the length of the line holding a character; -1 asks for
// the unselected characters of the lines the selection touches (the caret's
// line when nothing is selected).
LRESULT LineLength(WindowRecord* edit, long long index)
{
    QPlainTextEdit* widget = EditWidget(edit);
    const std::vector<int> starts = LineStarts(widget);
    if (index != -1) {
        return DisplayLineLength(widget, starts, LineOf(starts, DocumentPosition(widget, index)));
    }
    const QTextCursor cursor = widget->textCursor();
    if (!cursor.hasSelection()) {
        return DisplayLineLength(widget, starts, LineOf(starts, cursor.position()));
    }
    const int first = LineOf(starts, cursor.selectionStart());
    const int last = LineOf(starts, cursor.selectionEnd());
    const int before = ProgramPosition(widget, cursor.selectionStart()) -
                       ProgramPosition(widget, starts[static_cast<size_t>(first)]);
    const int after = ProgramPosition(widget, starts[static_cast<size_t>(last)]) +
                      DisplayLineLength(widget, starts, last) - ProgramPosition(widget, cursor.selectionEnd());
    return before + std::max(0, after);
}

// EM_POSFROMCHAR: the character's top left in client coordinates; -1 past the text.
LRESULT PositionOfCharacter(WindowRecord* edit, long long index)
{
    QPlainTextEdit* widget = EditWidget(edit);
    const int length = static_cast<int>(EditOf(edit).text.size());
    if (index < 0 || index >= length) {
        return -1;
    }
    QTextCursor cursor(widget->document());
    cursor.setPosition(DocumentPosition(widget, index));
    const QRect caret = widget->cursorRect(cursor);
    const QPoint inWidget = widget->viewport()->mapTo(widget, caret.topLeft());
    const QPoint client = inWidget - ClientRectOf(edit).topLeft();
    return static_cast<LRESULT>(static_cast<DWORD>(MAKELONG(client.x(), client.y())));
}

// The edit's menu runs its own loop, as the platform's TrackPopupMenu does:
// keys, typed or posted, go to the menu and not to the dialog behind it.
void ShowContextMenu(WindowRecord* edit, LPARAM at)
{
    QPlainTextEdit* widget = EditWidget(edit);
    QPoint place(static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at)));
    if (at == static_cast<LPARAM>(-1)) {
        place = widget->viewport()->mapToGlobal(widget->cursorRect().bottomLeft());
    }
    QMenu* menu = widget->createStandardContextMenu(widget->viewport()->mapFromGlobal(place));
    menu->setAttribute(Qt::WA_DeleteOnClose, false);
    RunPopupMenu(menu, place);
    delete menu;
}

}  // namespace

QWidget* CreateEditWidget(WindowRecord* control, QWidget* parent)
{
    control->classData = std::make_unique<EditRecord>();
    auto* edit = new PlatformEdit(parent);
    const DWORD style = control->style;
    const bool multiline = (style & ES_MULTILINE) != 0;
    const bool framed = (style & WS_BORDER) != 0 || (control->exStyle & WS_EX_CLIENTEDGE) != 0;
    edit->setFrameStyle(framed ? (QFrame::StyledPanel | QFrame::Sunken) : QFrame::NoFrame);
    edit->setVerticalScrollBarPolicy(multiline && (style & WS_VSCROLL) != 0 ? Qt::ScrollBarAlwaysOn
                                                                            : Qt::ScrollBarAlwaysOff);
    edit->setHorizontalScrollBarPolicy(multiline && (style & WS_HSCROLL) != 0 ? Qt::ScrollBarAlwaysOn
                                                                              : Qt::ScrollBarAlwaysOff);
    // Multi-line edits wrap words unless they scroll sideways.
    const bool wraps = multiline && (style & (WS_HSCROLL | ES_AUTOHSCROLL)) == 0;
    edit->setLineWrapMode(wraps ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    edit->setReadOnly((style & ES_READONLY) != 0);
    edit->setTabChangesFocus(true);
    const HWND handle = control->handle;
    QObject::connect(edit->document(), &QTextDocument::contentsChange, [handle](int, int removed, int added) {
        WindowRecord* live = LiveWindow(handle);
        if (live == nullptr || EditOf(live).settingText || TearingDown() || removed + added == 0) {
            return;
        }
        const QString now = DocumentText(EditWidget(live));
        if (now == EditOf(live).text) {
            return;
        }
        EditOf(live).text = now;
        ChooseWrap(live, now);
        NotifyParent(live, EN_UPDATE);
        if (LiveWindow(handle) != nullptr) {
            NotifyParent(live, EN_CHANGE);
        }
    });
    return edit;
}

namespace {

// The frame and scroll bars are the edit's non-client area, as on the
// platform; worked out here since Qt lays the viewport out lazily.
void ShrinkToClient(WindowRecord* edit, RECT* rect)
{
    auto* area = static_cast<QAbstractScrollArea*>(edit->widget);
    area->ensurePolished();
    const int frame = area->frameWidth();
    const int bar = area->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, area);
    const int right = area->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn ? bar : 0;
    const int bottom = area->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn ? bar : 0;
    rect->left += frame;
    rect->top += frame;
    rect->right = std::max(rect->left, rect->right - frame - right);
    rect->bottom = std::max(rect->top, rect->bottom - frame - bottom);
}

// Enter in a multi-line edit clicks the button the dialog names as its default.
void PressDialogDefault(WindowRecord* dialog)
{
    const LRESULT def = DispatchToWindow(dialog, DM_GETDEFID, 0, 0);
    if (LiveWindow(dialog->handle) == nullptr || HIWORD(def) != DC_HASDEFID) {
        return;
    }
    const WORD id = LOWORD(def);
    WindowRecord* button = FindChildById(dialog, id);
    if (button == nullptr || IsEnabled(button)) {
        DispatchToWindow(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(HandleOf(button)));
    }
}

}  // namespace

LRESULT EditProc(WindowRecord* edit, UINT message, WPARAM wParam, LPARAM lParam)
{
    QPlainTextEdit* widget = EditWidget(edit);
    LRESULT result = 0;
    if (DefControlMessage(edit, message, wParam, lParam, EditOf(edit).text, &result)) {
        return result;
    }
    const HWND handle = edit->handle;
    const bool multiline = (edit->style & ES_MULTILINE) != 0;
    WindowRecord* parent = edit->parent;
    const bool inDialog = parent != nullptr && parent->windowClass == &DIALOG_CLASS;
    switch (message) {
    case WM_CREATE:
        SetEditText(edit, edit->text);
        return 0;
    case WM_SETTEXT:
        SetEditText(edit, FromAnsi(reinterpret_cast<const char*>(lParam)));
        // Documented: a multi-line edit does not report WM_SETTEXT as a change.
        if (!multiline) {
            NotifyParent(edit, EN_UPDATE);
            if (LiveWindow(handle) != nullptr) NotifyParent(edit, EN_CHANGE);
        }
        return TRUE;
    case EM_GETSEL: {
        const QTextCursor cursor = widget->textCursor();
        const int start = ProgramPosition(widget, cursor.selectionStart());
        const int end = ProgramPosition(widget, cursor.selectionEnd());
        if (wParam != 0) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(start);
        if (lParam != 0) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(end);
        return start > 0xFFFF || end > 0xFFFF ? -1 : static_cast<LRESULT>(static_cast<DWORD>(MAKELONG(start, end)));
    }
    case EM_SETSEL: {
        QTextCursor cursor = widget->textCursor();
        const auto start = static_cast<long long>(static_cast<int>(wParam));
        const auto end = static_cast<long long>(static_cast<int>(lParam));
        if (start == -1) {
            cursor.clearSelection();
        } else {
            cursor.setPosition(DocumentPosition(widget, start));
            cursor.setPosition(end < 0 ? widget->document()->characterCount() - 1 : DocumentPosition(widget, end),
                               QTextCursor::KeepAnchor);
        }
        widget->setTextCursor(cursor);
        return 0;
    }
    case EM_GETLINECOUNT:
        return EditLineCount(edit);
    case EM_LINEINDEX:
        return LineIndex(edit, static_cast<int>(wParam));
    case EM_LINELENGTH:
        return LineLength(edit, static_cast<long long>(static_cast<int>(wParam)));
    case EM_POSFROMCHAR:
        return PositionOfCharacter(edit, static_cast<long long>(wParam));
    case WM_PASTE:
        if ((edit->style & ES_READONLY) == 0) {
            const QString text = QGuiApplication::clipboard()->text();
            if (!text.isEmpty()) {
                InsertIntoEdit(edit, text);
            }
        }
        return 0;
    case WM_CONTEXTMENU:
        ShowContextMenu(edit, lParam);
        return 0;
    case WM_SETFOCUS:
        NotifyParent(edit, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        NotifyParent(edit, EN_KILLFOCUS);
        return 0;
    case WM_NCCALCSIZE:
        ShrinkToClient(edit, reinterpret_cast<RECT*>(lParam));  // a RECT, or NCCALCSIZE_PARAMS's first
        return 0;
    case WM_GETDLGCODE:
        // A multi-line edit keeps the dialog's keys too and acts on them itself.
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS | (multiline ? DLGC_WANTALLKEYS : 0);
    case WM_KEYDOWN:
        // A multi-line edit in a dialog gets every key, and so handles the
        // dialog's own keys itself.
        if (multiline && inDialog) {
            if (wParam == VK_TAB) {
                DispatchToWindow(parent, WM_NEXTDLGCTL, ShiftDown() ? 1 : 0, 0);
            } else if (wParam == VK_ESCAPE) {
                QueueMessage(MSG{parent->handle, WM_CLOSE, 0, 0, GetTickCount(), {0, 0}});
            } else if (wParam == VK_RETURN && (edit->style & ES_WANTRETURN) == 0) {
                PressDialogDefault(parent);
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
            if ((edit->style & ES_READONLY) == 0) {
                QTextCursor cursor = widget->textCursor();
                if (!cursor.hasSelection()) cursor.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
                cursor.removeSelectedText();
                widget->setTextCursor(cursor);
            }
        } else if (byte == '\t') {
            if (multiline && !inDialog) InsertIntoEdit(edit, QStringLiteral("\t"));
        } else if (byte >= 0x20 && byte != 0x7F) {
            // One ANSI byte, one character.
            const char text[] = {static_cast<char>(byte), '\0'};
            InsertIntoEdit(edit, FromAnsi(text));
        }
        return 0;
    }
    default:
        return 0;
    }
}

const WindowClass EDIT_CLASS = {"Edit", 0x0081, CreateEditWidget, EditProc};
