// The "Edit" class over QPlainTextEdit: text with CR LF line breaks,
// selections in the program's positions, typed bytes, line counts.
#include <QPlainTextEdit>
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

QString ShownText(const QString& text)
{
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

QString DocumentText(QPlainTextEdit* edit)
{
    QString text = edit->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1String("\r\n"));
    return text;
}

// Positions the program sees count each line break as two characters.
int ProgramPosition(QPlainTextEdit* edit, int documentPosition)
{
    return documentPosition + edit->document()->findBlock(documentPosition).blockNumber();
}

int DocumentPosition(QPlainTextEdit* edit, long long programPosition)
{
    QTextDocument* document = edit->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const long long start = block.position() + block.blockNumber();
        const long long end = start + block.length() - 1;  // before the break
        if (programPosition <= end || !block.next().isValid()) {
            return block.position() + static_cast<int>(std::clamp(programPosition - start, 0LL, end - start));
        }
        if (programPosition < end + 2) {
            return block.position() + block.length() - 1;  // inside the CR LF
        }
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
    widget->setPlainText(ShownText(text));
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

// WM_CHAR brings one ANSI byte, which is one character.
void TypeByte(WindowRecord* edit, unsigned char byte)
{
    const char text[] = {static_cast<char>(byte), '\0'};
    InsertIntoEdit(edit, FromAnsi(text));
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
    const qreal width = ClientRectOf(edit).width() - 2 * document->documentMargin();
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

}  // namespace

QWidget* CreateEditWidget(WindowRecord* control, QWidget* parent)
{
    control->classData = std::make_unique<EditRecord>();
    auto* edit = new QPlainTextEdit(parent);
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
    edit->document()->setDocumentMargin(1);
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

void EditSelectAll(WindowRecord* edit)
{
    QPlainTextEdit* widget = EditWidget(edit);
    QTextCursor all = widget->textCursor();
    all.select(QTextCursor::Document);
    widget->setTextCursor(all);
}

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
    const bool inDialog = parent != nullptr && parent->kind == WindowKind::Dialog;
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
    case WM_KEYDOWN:
        // A multi-line edit in a dialog gets every key, and so handles the
        // dialog's own keys itself.
        if (multiline && inDialog) {
            if (wParam == VK_TAB) {
                DispatchToWindow(parent, WM_NEXTDLGCTL, ShiftDown() ? 1 : 0, 0);
            } else if (wParam == VK_ESCAPE) {
                QueueMessage(MSG{parent->handle, WM_CLOSE, 0, 0, GetTickCount(), {0, 0}});
            } else if (wParam == VK_RETURN && (edit->style & ES_WANTRETURN) == 0) {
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
            if ((edit->style & ES_READONLY) == 0) {
                QTextCursor cursor = widget->textCursor();
                if (!cursor.hasSelection()) cursor.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
                cursor.removeSelectedText();
                widget->setTextCursor(cursor);
            }
        } else if (byte == '\t') {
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
