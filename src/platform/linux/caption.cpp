// The title bar where the window system leaves it to the window: Wayland
// compositors such as weston or GNOME's draw none, and Qt's own bar there
// offers minimize and maximize boxes on every window, fixed dialogs too. A
// fixed-size titled window there is frameless to Qt and wears this bar over
// its client area instead, as the platform's windows paint their own
// non-client area: the window's icon, its caption, and only the boxes its
// style asks for.
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <QWindow>

#include <algorithm>

#include "platform/linux/user_internal.h"

namespace {

// The bar's height is the non-client area above the client, as
// AdjustWindowRectEx gives it; its boxes are squares a little smaller.
constexpr int BOX_INSET = 3;
constexpr int ICON_SIZE = 16;
constexpr int TEXT_GAP = 6;
// On the widget: the bar's height, so that the client area lies below it.
const char* const CAPTION_PROPERTY = "qisortCaption";

enum class Box { None, Minimize, Maximize, Close };

class CaptionBar : public QWidget {
public:
    CaptionBar(QWidget* window, DWORD style) : QWidget(window), style_(style)
    {
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_OpaquePaintEvent);
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Resize: setGeometry(0, 0, parentWidget()->width(), height()); break;
        case QEvent::WindowTitleChange:
        case QEvent::WindowIconChange:
        case QEvent::ActivationChange: update(); break;
        default: break;
        }
        return QWidget::eventFilter(watched, event);
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const bool active = window()->isActiveWindow();
        const QPalette& colours = palette();
        painter.fillRect(rect(), colours.color(active ? QPalette::Active : QPalette::Inactive, QPalette::Window).darker(112));
        painter.setPen(colours.color(QPalette::Mid));
        painter.drawLine(0, height() - 1, width(), height() - 1);

        int left = BOX_INSET + 2;
        const QIcon icon = window()->windowIcon();
        if (!icon.isNull()) {
            icon.paint(&painter, QRect(left, (height() - ICON_SIZE) / 2, ICON_SIZE, ICON_SIZE));
            left += ICON_SIZE + TEXT_GAP;
        }
        QFont font = painter.font();
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(colours.color(active ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        const int right = BoxRect(LeftmostBox()).left() - TEXT_GAP;
        painter.drawText(QRect(left, 0, std::max(0, right - left), height()), Qt::AlignLeft | Qt::AlignVCenter,
                         painter.fontMetrics().elidedText(window()->windowTitle(), Qt::ElideRight, right - left));

        for (Box box : {Box::Minimize, Box::Maximize, Box::Close}) {
            if (Has(box)) {
                DrawBox(&painter, box);
            }
        }
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        pressed_ = event->button() == Qt::LeftButton ? BoxAt(event->position().toPoint()) : Box::None;
        if (event->button() == Qt::LeftButton && pressed_ == Box::None && window()->windowHandle() != nullptr) {
            window()->windowHandle()->startSystemMove();
        }
        update();
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        const Box released = BoxAt(event->position().toPoint());
        const Box pressed = pressed_;
        pressed_ = Box::None;
        update();
        if (event->button() != Qt::LeftButton || released != pressed) {
            return;
        }
        switch (released) {
        case Box::Close: window()->close(); break;  // through the window's close, as the compositor's would go
        case Box::Minimize: window()->showMinimized(); break;
        case Box::Maximize: window()->isMaximized() ? window()->showNormal() : window()->showMaximized(); break;
        case Box::None: break;
        }
    }

private:
    bool Has(Box box) const
    {
        switch (box) {
        case Box::Close: return (style_ & WS_SYSMENU) != 0;
        case Box::Minimize: return (style_ & (WS_SYSMENU | WS_MINIMIZEBOX)) == (WS_SYSMENU | WS_MINIMIZEBOX);
        case Box::Maximize: return (style_ & (WS_SYSMENU | WS_MAXIMIZEBOX)) == (WS_SYSMENU | WS_MAXIMIZEBOX);
        case Box::None: return false;
        }
        return false;
    }

    // Boxes from the right: close, maximize, minimize.
    QRect BoxRect(Box box) const
    {
        const int side = height() - 2 * BOX_INSET;
        int slot = 0;
        for (Box b : {Box::Close, Box::Maximize, Box::Minimize}) {
            if (b == box) {
                return QRect(width() - BOX_INSET - (slot + 1) * side - slot * BOX_INSET / 2, BOX_INSET, side, side);
            }
            slot += Has(b) ? 1 : 0;
        }
        return QRect(width(), BOX_INSET, 0, side);
    }

    Box LeftmostBox() const
    {
        for (Box b : {Box::Minimize, Box::Maximize, Box::Close}) {
            if (Has(b)) return b;
        }
        return Box::None;
    }

    Box BoxAt(const QPoint& at) const
    {
        for (Box b : {Box::Close, Box::Maximize, Box::Minimize}) {
            if (Has(b) && BoxRect(b).contains(at)) return b;
        }
        return Box::None;
    }

    void DrawBox(QPainter* painter, Box box) const
    {
        const QRect r = BoxRect(box);
        painter->fillRect(r, palette().color(QPalette::Button).darker(pressed_ == box ? 120 : 100));
        painter->setPen(palette().color(QPalette::Mid));
        painter->drawRect(r.adjusted(0, 0, -1, -1));
        painter->setPen(QPen(palette().color(QPalette::ButtonText), 1.5));
        const QRect glyph = r.adjusted(r.width() / 4, r.height() / 4, -r.width() / 4, -r.height() / 4);
        switch (box) {
        case Box::Close:
            painter->drawLine(glyph.topLeft(), glyph.bottomRight());
            painter->drawLine(glyph.topRight(), glyph.bottomLeft());
            break;
        case Box::Minimize: painter->drawLine(glyph.bottomLeft(), glyph.bottomRight()); break;
        case Box::Maximize: painter->drawRect(glyph); break;
        case Box::None: break;
        }
    }

    DWORD style_;
    Box pressed_ = Box::None;
};

}  // namespace

int CaptionHeightOf(const QWidget* widget)
{
    return widget->property(CAPTION_PROPERTY).toInt();
}

void WearOwnCaption(WindowRecord* window)
{
    QWidget* widget = window->widget;
    const bool titled = (window->style & WS_CAPTION) == WS_CAPTION;
    const bool fixed = widget->minimumSize() == widget->maximumSize();
    if (window->parent != nullptr || !titled || !fixed || CaptionHeightOf(widget) != 0 ||
        !QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        return;
    }
    const int height = NonClientOf(window->style, window->exStyle).top();
    // Qt drops the frameless hint from a window that asks for any box.
    widget->setWindowFlags((widget->windowFlags() & Qt::WindowType_Mask) | Qt::FramelessWindowHint);
    widget->setProperty(CAPTION_PROPERTY, height);
    auto* bar = new CaptionBar(widget, window->style);
    bar->setGeometry(0, 0, widget->width(), height);
    bar->show();
}
