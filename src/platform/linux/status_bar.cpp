// The status bar class "msctls_statusbar32": parts along the dialog's
// bottom, each with its text and border.
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include <algorithm>

#include "platform/linux/user_internal.h"

namespace {

// The status bar's metrics: its height is the font's plus this, parts start
// this far down and sit this far apart.
constexpr int STATUS_PADDING = 6;
constexpr int STATUS_BORDER_Y = 2;
constexpr int STATUS_GAP = 2;
constexpr int STATUS_TEXT_INSET = 3;

struct StatusPart {
    QString text;
    WORD type = 0;  // SBT_* drawing type, as SB_GETTEXT reports it
    bool written = false;  // a part never written leaves SB_GETTEXT's buffer alone
};

struct StatusBarRecord : ClassRecord {
    std::vector<int> edges{-1};
    std::vector<StatusPart> parts{StatusPart{}};
};

StatusBarRecord& StatusOf(WindowRecord* bar)
{
    return *static_cast<StatusBarRecord*>(bar->classData.get());
}

int StatusHeight(WindowRecord* bar)
{
    return QFontMetrics(bar->widget->font()).height() + STATUS_PADDING;
}

// Along the parent's bottom, its whole width, as a bar without placement
// styles goes.
void PlaceStatusBar(WindowRecord* bar)
{
    const QWidget* parent = bar->parent->widget;
    const int height = StatusHeight(bar);
    bar->widget->setGeometry(0, parent->height() - height, parent->width(), height);
}

QRect StatusPartRect(WindowRecord* bar, int part)
{
    const StatusBarRecord& state = StatusOf(bar);
    const int width = bar->widget->width();
    auto rightOf = [&](int k) {
        const int edge = state.edges[static_cast<size_t>(k)];
        return edge < 0 ? width : edge;
    };
    const int left = part == 0 ? 0 : rightOf(part - 1) + STATUS_GAP;
    const int right = rightOf(part);
    return QRect(left, STATUS_BORDER_Y, std::max(0, right - left), bar->widget->height() - STATUS_BORDER_Y);
}

class StatusWidget : public QWidget {
public:
    StatusWidget(HWND self, QWidget* parent) : QWidget(parent), self_(self) {}

protected:
    // As the platform's bar looks by default: a line along its top and one
    // before each part's right edge, whatever the part's drawing type; a
    // tab centres what follows, a second one right-aligns it.
    void paintEvent(QPaintEvent*) override
    {
        WindowRecord* bar = LiveWindow(self_);
        if (bar == nullptr || TearingDown()) {
            return;
        }
        const StatusBarRecord& state = StatusOf(bar);
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(palette().color(QPalette::WindowText));
        const QColor line = SysColor(COLOR_BTNSHADOW);
        painter.fillRect(QRect(0, 0, width(), 1), line);
        for (size_t k = 0; k < state.parts.size(); ++k) {
            const QRect part = StatusPartRect(bar, static_cast<int>(k));
            if (part.width() > 2 && part.height() > 1) {
                painter.fillRect(QRect(part.left() + part.width() - 2, part.top(), 1, part.height() - 1), line);
            }
            const QRect inside = part.adjusted(STATUS_TEXT_INSET, 1, -STATUS_TEXT_INSET, -1);
            const QStringList pieces = state.parts[k].text.split(QLatin1Char('\t'));
            const Qt::Alignment aligns[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
            painter.save();
            painter.setClipRect(inside);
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

QWidget* CreateStatusWidget(WindowRecord* bar, QWidget* parent)
{
    bar->classData = std::make_unique<StatusBarRecord>();
    return new StatusWidget(bar->handle, parent);
}

LRESULT StatusProc(WindowRecord* bar, UINT message, WPARAM wParam, LPARAM lParam)
{
    StatusBarRecord& state = StatusOf(bar);
    const QString& first = state.parts.front().text;
    LRESULT result = 0;
    if (message != WM_SETFONT && DefControlMessage(bar, message, wParam, lParam, first, &result)) {
        return result;
    }
    // The length is counted in UTF-16 units, as the platform counts it for
    // the A messages too; the caller's buffer must hold the whole text.
    auto textResult = [&state](size_t part, char* copyTo) -> LRESULT {
        if (part >= state.parts.size()) return 0;
        const StatusPart& p = state.parts[part];
        if (copyTo != nullptr && p.written) {
            const std::string bytes = ToAnsi(p.text);
            bytes.copy(copyTo, bytes.size());
            copyTo[bytes.size()] = '\0';
        }
        const auto units = std::min<qsizetype>(p.text.size(), 0xFFFF);
        return static_cast<LRESULT>(static_cast<DWORD>(MAKELONG(units, p.type)));
    };
    switch (message) {
    case WM_CREATE:
        // Status bars ignore the given rectangle and take the parent's bottom.
        state.parts[0] = StatusPart{bar->text, 0, true};
        // A bar has a font of its own until it is given one.
        if (bar->font == nullptr) {
            DefControlMessage(bar, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE,
                              first, &result);
        }
        PlaceStatusBar(bar);
        return 0;
    case WM_SETFONT:
        DefControlMessage(bar, message, wParam, lParam, first, &result);
        PlaceStatusBar(bar);
        return 0;
    case WM_SIZE:
        PlaceStatusBar(bar);
        return 0;
    case WM_SETTEXT:
        state.parts.front() = StatusPart{FromAnsi(reinterpret_cast<const char*>(lParam)), 0, true};
        bar->widget->update();
        StatusPartChanged(bar, 0);
        return TRUE;
    case SB_SETTEXTA: {
        const size_t part = LOBYTE(wParam);
        // The simple part shows only in simple mode, which this bar never
        // enters; it takes the text all the same and gives none back.
        if (part == SB_SIMPLEID) return TRUE;
        if (part >= state.parts.size()) return FALSE;
        state.parts[part] =
            StatusPart{FromAnsi(reinterpret_cast<const char*>(lParam)), MAKEWORD(0, HIBYTE(LOWORD(wParam))), true};
        bar->widget->update();
        StatusPartChanged(bar, static_cast<int>(part));
        return TRUE;
    }
    case SB_GETTEXTA:
        return textResult(wParam, reinterpret_cast<char*>(lParam));
    case SB_GETTEXTLENGTHA:
        return textResult(wParam, nullptr);
    case SB_SETPARTS: {
        const auto* edges = reinterpret_cast<const int*>(lParam);
        if (wParam == 0 || edges == nullptr) return FALSE;
        state.edges.assign(edges, edges + wParam);
        state.parts.resize(wParam);  // kept parts keep their text
        bar->widget->update();
        return TRUE;
    }
    case SB_GETPARTS: {
        auto* edges = reinterpret_cast<int*>(lParam);
        for (size_t k = 0; edges != nullptr && k < std::min<size_t>(wParam, state.edges.size()); ++k) {
            edges[k] = state.edges[k];
        }
        return static_cast<LRESULT>(state.edges.size());
    }
    case SB_GETRECT: {
        auto* rect = reinterpret_cast<RECT*>(lParam);
        if (rect == nullptr || wParam >= state.parts.size()) return FALSE;
        const QRect part = StatusPartRect(bar, static_cast<int>(wParam));
        *rect = RECT{part.left(), part.top(), part.left() + part.width(), part.top() + part.height()};
        return TRUE;
    }
    case SB_GETBORDERS: {
        auto* borders = reinterpret_cast<int*>(lParam);
        if (borders == nullptr) return FALSE;
        borders[0] = 0;
        borders[1] = STATUS_BORDER_Y;
        borders[2] = STATUS_GAP;
        return TRUE;
    }
    default:
        return 0;
    }
}

void InitCommonControls(void)
{
    // The status bar class is always there.
}

// A common control: templates name it, no atom.
const WindowClass STATUS_BAR_CLASS = {STATUSCLASSNAMEA, 0, CreateStatusWidget, StatusProc};
