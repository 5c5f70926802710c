// Rectangles and coordinates: client and window rectangles, the non-client
// frame, dialog units, mapping points, and the system's metrics.
#include <QApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

#include "platform/linux/user_internal.h"

namespace {

QRect ScreenRect()
{
    if (EnsureApp() == nullptr || QGuiApplication::primaryScreen() == nullptr) {
        return QRect();
    }
    return QGuiApplication::primaryScreen()->geometry();
}

// QRect::right() is left + width - 1, while a RECT's right and bottom edges lie just outside the
// area, so the edges are computed from the size. QRect(10, 20, 100, 50) becomes {10, 20, 110, 70};
// right() would have given 109.
RECT ToRect(const QRect& r)
{
    return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

// Where the layer put a top-level window's client area.
const char* const PLACED_AT = "qisortPlacedAt";

// A Wayland compositor places every window itself and tells no client where
// (Qt then reports the screen's origin). There a top-level window stays
// where the layer placed it, centred as the platform centres dialogs, so
// that every rectangle and mapped point agrees with every other and with
// the template; on X the window system's own answer holds.
QPoint TopLevelOrigin(WindowRecord* top)
{
    // PlaceTopLevel sets this property. A window that never went through it has no valid value and
    // falls back to Qt's geometry, even on Wayland.
    const QVariant placed = top->widget->property(PLACED_AT);
    if (placed.isValid() && QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        return placed.toPoint();
    }
    return top->widget->geometry().topLeft();
}

}  // namespace

// Works on magnitudes and puts the sign back last, so both signs round alike: 7 * 6 / 4 is (42 +
// 2) / 4 = 11, and -7 * 6 / 4 is -11. A zero denominator yields -1.
int MulDivRound(int number, int numerator, int denominator)
{
    if (denominator == 0) {
        return -1;
    }
    // Widened before multiplying, since the product of two ints may not fit in an int.
    const long long product = static_cast<long long>(number) * numerator;
    const bool negative = (product < 0) != (denominator < 0);
    const long long magnitude = product < 0 ? -product : product;
    const long long divisor = denominator < 0 ? -static_cast<long long>(denominator) : denominator;
    const long long quotient = (magnitude + divisor / 2) / divisor;  // halves away from zero
    return static_cast<int>(negative ? -quotient : quotient);
}

// The frame styles don't add up: the first match decides the width, and only the client edge is
// added on top of it.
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
    // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so both bits must be present; a plain
    // non-zero test would give a merely bordered window a caption.
    const int caption = (style & WS_CAPTION) == WS_CAPTION ? CAPTION_HEIGHT : 0;
    return QMargins(frame, frame + caption, frame, frame);
}

// The result is in the widget's own coordinates, not the screen's. For a top-level window it
// leaves out the caption drawn inside the widget.
QRect ClientRectOf(WindowRecord* window)
{
    QWidget* widget = window->widget;
    if (window->parent == nullptr) {
        return widget->rect().adjusted(0, CaptionHeightOf(widget), 0, 0);
    }
    // A control's non-client area is its own to say, as the platform asks it.
    RECT rect{0, 0, widget->width(), widget->height()};
    // With FALSE as wParam, lParam points to a single RECT, which the control shrinks in place
    // from its full size to its client area.
    DispatchToWindow(window, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&rect));
    // A control smaller than its own frame gets an empty client area, not a negative size.
    return QRect(rect.left, rect.top, std::max<LONG>(0, rect.right - rect.left), std::max<LONG>(0, rect.bottom - rect.top));
}

// Null stands for the screen, whose origin is (0, 0); MapWindowPoints relies on this.
QPoint ClientOriginOnScreen(WindowRecord* window)
{
    if (window == nullptr) {
        return QPoint(0, 0);
    }
    WindowRecord* top = TopLevelOf(window);
    const QPoint topOrigin = TopLevelOrigin(top);
    const QPoint inWidget = ClientRectOf(window).topLeft();
    if (window == top) {
        return topOrigin + inWidget;
    }
    return topOrigin + window->widget->mapTo(top->widget, inWidget);
}

void PlaceTopLevel(WindowRecord* window, const QRect& client)
{
    WearOwnCaption(window);
    QWidget* widget = window->widget;
    // The client rectangle keeps its place and the caption grows upwards: with a caption of 30, a
    // 300 x 200 client at (100, 100) makes a 300 x 230 widget at (100, 70).
    const QRect whole = client.adjusted(0, -CaptionHeightOf(widget), 0, 0);
    if (whole != client) {
        widget->setFixedSize(whole.size());
    }
    widget->setGeometry(whole);
    // This is the widget's corner, caption included; ClientOriginOnScreen adds the caption's
    // height again through ClientRectOf.
    widget->setProperty(PLACED_AT, whole.topLeft());
}

BOOL GetClientRect(HWND window, LPRECT rect)
{
    WindowRecord* w = LiveWindow(window);
    if (w == nullptr || rect == nullptr) {
        return FALSE;
    }
    const QRect client = ClientRectOf(w);
    *rect = RECT{0, 0, client.width(), client.height()};
    return TRUE;
}

BOOL GetWindowRect(HWND window, LPRECT rect)
{
    WindowRecord* w = LiveWindow(window);
    if (w == nullptr || rect == nullptr) {
        return FALSE;
    }
    if (w->parent == nullptr) {
        // A top-level window's outer frame is not part of the widget, so it is worked out from the
        // styles and added around the client area.
        const QRect client(ClientOriginOnScreen(w), ClientRectOf(w).size());
        *rect = ToRect(client.marginsAdded(NonClientOf(w->style, w->exStyle)));
    } else {
        WindowRecord* top = TopLevelOf(w);
        const QPoint origin = TopLevelOrigin(top) + w->widget->mapTo(top->widget, QPoint(0, 0));
        *rect = ToRect(QRect(origin, w->widget->size()));
    }
    return TRUE;
}

BOOL MapDialogRect(HWND dialog, LPRECT rect)
{
    WindowRecord* d = LiveWindow(dialog);
    // The class is checked before DialogOf, as only dialogs have base units.
    if (d == nullptr || d->windowClass != &DIALOG_CLASS || rect == nullptr) {
        return FALSE;
    }
    const DialogRecord& units = DialogOf(d);
    // Four horizontal units make one baseX and eight vertical ones one baseY. With a base of 9 x
    // 16, x = 50 becomes 112.5, rounded to 113, and y = 14 becomes 28.
    rect->left = MulDivRound(rect->left, units.baseX, 4);
    rect->right = MulDivRound(rect->right, units.baseX, 4);
    rect->top = MulDivRound(rect->top, units.baseY, 8);
    rect->bottom = MulDivRound(rect->bottom, units.baseY, 8);
    return TRUE;
}

int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count)
{
    WindowRecord* source = from != nullptr ? LiveWindow(from) : nullptr;
    WindowRecord* target = to != nullptr ? LiveWindow(to) : nullptr;
    // A null handle means the screen, but a handle that is no longer live is a failure and leaves
    // the points untouched.
    if ((from != nullptr && source == nullptr) || (to != nullptr && target == nullptr)) {
        return 0;
    }
    const QPoint shift = ClientOriginOnScreen(source) - ClientOriginOnScreen(target);
    for (UINT k = 0; points != nullptr && k < count; ++k) {
        points[k].x += shift.x();
        points[k].y += shift.y();
    }
    // The shift is packed as x in the low word and y in the high word. A shift of (0, 0) also
    // returns 0, just as failure does.
    return MAKELONG(static_cast<WORD>(shift.x()), static_cast<WORD>(shift.y()));
}

BOOL ScreenToClient(HWND window, POINT* point)
{
    WindowRecord* w = LiveWindow(window);
    if (w == nullptr || point == nullptr) {
        return FALSE;
    }
    const QPoint origin = ClientOriginOnScreen(w);
    point->x -= origin.x();
    point->y -= origin.y();
    return TRUE;
}

BOOL ClientToScreen(HWND window, POINT* point)
{
    WindowRecord* w = LiveWindow(window);
    if (w == nullptr || point == nullptr) {
        return FALSE;
    }
    const QPoint origin = ClientOriginOnScreen(w);
    point->x += origin.x();
    point->y += origin.y();
    return TRUE;
}

int GetSystemMetrics(int index)
{
    const QRect screen = ScreenRect();
    if (screen.isNull()) {
        return 0;
    }
    switch (index) {
    case SM_CXSCREEN: return screen.width();
    case SM_CYSCREEN: return screen.height();
    default: return 0;
    }
}
