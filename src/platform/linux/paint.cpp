// Device contexts and painting: BeginPaint/EndPaint, window DCs, DrawEdge,
// GetPixel, InvalidateRect and UpdateWindow.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cstring>

#include "platform/linux/user_internal.h"

namespace {

std::vector<HDC>& Dcs()
{
    static auto* dcs = new std::vector<HDC>;
    return *dcs;
}

HDC NewDc(HWND window, bool fromBeginPaint)
{
    auto* dc = new QsDcHandle;
    dc->window = window;
    dc->fromBeginPaint = fromBeginPaint;
    RegisterRecord(dc, RecordType::Dc);
    Dcs().push_back(dc);
    return dc;
}

void FreeDc(HDC dc)
{
    UnregisterRecord(dc);
    auto& dcs = Dcs();
    dcs.erase(std::remove(dcs.begin(), dcs.end(), dc), dcs.end());
    if (dc->scratchPainter != nullptr) {
        dc->scratchPainter->end();
        delete dc->scratchPainter;
    }
    delete dc->scratch;
    delete dc;
}

// Drawing outside a paint event has nowhere to show on Qt: it goes to a
// scratch image, as the next repaint would cover it on the platform anyway.
QPainter* PainterOf(HDC dc)
{
    if (dc->painter != nullptr) {
        return dc->painter;
    }
    if (dc->scratchPainter == nullptr) {
        dc->scratch = new QImage(1, 1, QImage::Format_RGB32);
        dc->scratchPainter = new QPainter(dc->scratch);
    }
    return dc->scratchPainter;
}

COLORREF ToColorRef(const QColor& c)
{
    return static_cast<COLORREF>(c.red()) | static_cast<COLORREF>(c.green()) << 8 |
           static_cast<COLORREF>(c.blue()) << 16;
}

bool Grabbing = false;

}  // namespace

void ReleaseDcsOf(HWND window, bool paintOnly)
{
    const std::vector<HDC> dcs = Dcs();
    for (HDC dc : dcs) {
        if (dc->window == window && (!paintOnly || dc->fromBeginPaint)) {
            FreeDc(dc);
        }
    }
}

HDC GetDC(HWND window)
{
    if (window != nullptr && LiveWindow(window) == nullptr) {
        return nullptr;
    }
    if (EnsureApp() == nullptr) {
        return nullptr;
    }
    return NewDc(window, false);
}

int ReleaseDC(HWND, HDC hdc)
{
    HDC dc = LiveDc(hdc);
    if (dc == nullptr || dc->fromBeginPaint) {
        return 0;
    }
    FreeDc(dc);
    return 1;
}

HDC BeginPaint(HWND window, LPPAINTSTRUCT paint)
{
    WindowRecord* w = LiveWindow(window);
    if (w == nullptr || paint == nullptr) {
        return nullptr;
    }
    HDC dc = NewDc(window, true);
    std::memset(paint, 0, sizeof *paint);
    paint->hdc = dc;
    paint->fErase = FALSE;  // Qt has filled the background
    if (w->windowClass == &DIALOG_CLASS && DialogOf(w).painter != nullptr) {
        dc->painter = DialogOf(w).painter;
        const QRect r = DialogOf(w).paintRect;
        paint->rcPaint = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    }
    return dc;
}

// Always TRUE, as on the platform.
BOOL EndPaint(HWND, const PAINTSTRUCT* paint)
{
    if (paint == nullptr) {
        return TRUE;
    }
    HDC dc = LiveDc(paint->hdc);
    if (dc != nullptr && dc->fromBeginPaint) {
        FreeDc(dc);
    }
    return TRUE;
}

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL)
{
    if (window == nullptr) {
        for (WindowRecord* top : TopLevelWindows()) {
            top->widget->update();
        }
        return TRUE;
    }
    WindowRecord* w = LiveWindow(window);
    if (w == nullptr || w->widget == nullptr) {
        return FALSE;
    }
    if (rect != nullptr) {
        const QRect client = ClientRectOf(w);
        w->widget->update(QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top)
                              .translated(client.topLeft()));
    } else {
        w->widget->update();
    }
    return TRUE;
}

// FALSE only for no window at all; a stale one has nothing to paint.
BOOL UpdateWindow(HWND window)
{
    if (window == nullptr) {
        return FALSE;
    }
    WindowRecord* w = LiveWindow(window);
    if (w == nullptr) {
        return TRUE;
    }
    if (w->widget->isVisible()) {
        w->widget->repaint();  // WM_PAINT now, as the platform sends it
    }
    return TRUE;
}

// The platform's colour pairs: outer raised is light/dark shadow, outer
// sunken shadow/highlight, inner raised highlight/shadow, inner sunken dark
// shadow/light. Each ring's top and left go first, its bottom and right
// over them, so those own the far corners.
BOOL DrawEdge(HDC hdc, LPRECT rect, UINT edge, UINT flags)
{
    if (rect == nullptr) {
        return FALSE;
    }
    HDC dc = LiveDc(hdc);
    if (dc == nullptr) {
        return TRUE;  // as on the platform: nothing drawn, nothing reported
    }
    QPainter* painter = PainterOf(dc);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    RECT r = *rect;
    struct Ring {
        UINT raised, sunken;
        int raisedTopLeft, raisedBottomRight, sunkenTopLeft, sunkenBottomRight;
    };
    const Ring rings[] = {
        {BDR_RAISEDOUTER, BDR_SUNKENOUTER, COLOR_3DLIGHT, COLOR_3DDKSHADOW, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT},
        {BDR_RAISEDINNER, BDR_SUNKENINNER, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW, COLOR_3DDKSHADOW, COLOR_3DLIGHT},
    };
    for (const Ring& ring : rings) {
        const bool raised = (edge & ring.raised) != 0;
        const bool sunken = (edge & ring.sunken) != 0;
        if (raised == sunken) {
            continue;  // neither, or both: no ring
        }
        const QColor topLeft = SysColor(raised ? ring.raisedTopLeft : ring.sunkenTopLeft);
        const QColor bottomRight = SysColor(raised ? ring.raisedBottomRight : ring.sunkenBottomRight);
        const int width = r.right - r.left;
        const int height = r.bottom - r.top;
        if (width <= 0 || height <= 0) {
            break;
        }
        if ((flags & BF_TOP) != 0) painter->fillRect(QRect(r.left, r.top, width, 1), topLeft);
        if ((flags & BF_LEFT) != 0) painter->fillRect(QRect(r.left, r.top, 1, height), topLeft);
        if ((flags & BF_BOTTOM) != 0) painter->fillRect(QRect(r.left, r.bottom - 1, width, 1), bottomRight);
        if ((flags & BF_RIGHT) != 0) painter->fillRect(QRect(r.right - 1, r.top, 1, height), bottomRight);
        if ((flags & BF_LEFT) != 0) ++r.left;
        if ((flags & BF_TOP) != 0) ++r.top;
        if ((flags & BF_RIGHT) != 0) --r.right;
        if ((flags & BF_BOTTOM) != 0) --r.bottom;
    }
    if ((flags & BF_MIDDLE) != 0 && r.right > r.left && r.bottom > r.top) {
        painter->fillRect(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top), SysColor(COLOR_BTNFACE));
    }
    painter->restore();
    if ((flags & BF_ADJUST) != 0) {
        *rect = r;
    }
    return TRUE;
}

// A window's pixel is read by rendering its top-level window there; the
// screen's by grabbing the screen.
COLORREF GetPixel(HDC hdc, int x, int y)
{
    HDC dc = LiveDc(hdc);
    if (dc == nullptr || dc->fromBeginPaint || Grabbing) {
        return CLR_INVALID;
    }
    QImage image;
    if (dc->window == nullptr) {
        QScreen* screen = QGuiApplication::primaryScreen();
        if (screen == nullptr) {
            return CLR_INVALID;
        }
        image = screen->grabWindow(0, x, y, 1, 1).toImage();
    } else {
        WindowRecord* w = LiveWindow(dc->window);
        if (w == nullptr || w->widget == nullptr) {
            return CLR_INVALID;
        }
        const QRect client = ClientRectOf(w);
        if (x < 0 || y < 0 || x >= client.width() || y >= client.height()) {
            return CLR_INVALID;
        }
        WindowRecord* top = TopLevelOf(w);
        const QPoint inClient = client.topLeft() + QPoint(x, y);
        const QPoint inTop = w == top ? inClient : w->widget->mapTo(top->widget, inClient);
        Grabbing = true;
        image = top->widget->grab(QRect(inTop, QSize(1, 1))).toImage();
        Grabbing = false;
    }
    if (image.isNull() || image.width() < 1 || image.height() < 1) {
        return CLR_INVALID;
    }
    return ToColorRef(image.pixelColor(0, 0));
}
