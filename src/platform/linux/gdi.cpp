// Fonts, icons, colours, metrics, device contexts and the drawing the
// program does: BeginPaint/EndPaint, DrawEdge and GetPixel.
#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <cstring>
#include <map>

#include "platform/linux/user_internal.h"

namespace {

constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;
constexpr UINT BF_MIDDLE = 0x0800;
constexpr UINT BF_ADJUST = 0x2000;
// Documented COLOR_ indices the shared header does not name.
constexpr int COLOR_3DDKSHADOW_INDEX = 21;
constexpr int COLOR_3DLIGHT_INDEX = 22;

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

std::map<int, HFONT>& StockFonts()
{
    static auto* fonts = new std::map<int, HFONT>;
    return *fonts;
}

std::map<WORD, HICON>& StockIcons()
{
    static auto* icons = new std::map<WORD, HICON>;
    return *icons;
}

bool Grabbing = false;

}  // namespace

// ---- colours and fonts ------------------------------------------------------------------

QColor SysColor(int index)
{
    if (EnsureApp() == nullptr) {
        return QColor(Qt::black);
    }
    const QPalette palette = QApplication::palette();
    constexpr int COLOR_WINDOW = 5, COLOR_WINDOWFRAME = 6, COLOR_WINDOWTEXT = 8, COLOR_HIGHLIGHT = 13,
                  COLOR_HIGHLIGHTTEXT = 14, COLOR_GRAYTEXT = 17, COLOR_BTNTEXT = 18, COLOR_INFOTEXT = 23, COLOR_INFOBK = 24;
    switch (index) {
    case COLOR_WINDOW: return palette.color(QPalette::Base);
    case COLOR_WINDOWFRAME: return palette.color(QPalette::Shadow);
    case COLOR_WINDOWTEXT: return palette.color(QPalette::Text);
    case COLOR_HIGHLIGHT: return palette.color(QPalette::Highlight);
    case COLOR_HIGHLIGHTTEXT: return palette.color(QPalette::HighlightedText);
    case COLOR_BTNFACE: return palette.color(QPalette::Window);  // what dialogs are filled with
    case COLOR_BTNSHADOW: return palette.color(QPalette::Dark);
    case COLOR_GRAYTEXT: return palette.color(QPalette::Disabled, QPalette::Text);
    case COLOR_BTNTEXT: return palette.color(QPalette::ButtonText);
    case COLOR_BTNHIGHLIGHT: return palette.color(QPalette::Light);
    case COLOR_3DDKSHADOW_INDEX: return palette.color(QPalette::Shadow);
    case COLOR_3DLIGHT_INDEX: return palette.color(QPalette::Midlight);
    case COLOR_INFOTEXT: return palette.color(QPalette::ToolTipText);
    case COLOR_INFOBK: return palette.color(QPalette::ToolTipBase);
    default: return palette.color(QPalette::Window);
    }
}

DWORD GetSysColor(int index)
{
    return ToColorRef(SysColor(index));
}

HFONT NewFont(const QFont& font)
{
    auto* record = new QsFontHandle;
    record->font = font;
    RegisterRecord(record, RecordType::Font);
    return record;
}

void DeleteFontRecord(HFONT font)
{
    UnregisterRecord(font);
    delete font;
}

QFont FontOf(HFONT font)
{
    HFONT live = LiveFont(font);
    return live != nullptr ? live->font : QApplication::font();
}

// The platform's base units: the average width of the 52 Latin letters,
// rounded its way, and the font's height.
void DialogBaseUnits(const QFont& font, int* baseX, int* baseY)
{
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    *baseX = (width / 26 + 1) / 2;
    *baseY = metrics.height();
}

HGDIOBJ GetStockObject(int object)
{
    if (object != ANSI_FIXED_FONT && object != ANSI_VAR_FONT && object != SYSTEM_FONT &&
        object != SYSTEM_FIXED_FONT && object != DEFAULT_GUI_FONT) {
        return nullptr;  // brushes and pens are not part of this layer
    }
    auto& fonts = StockFonts();
    auto found = fonts.find(object);
    if (found != fonts.end()) {
        return found->second;
    }
    if (EnsureApp() == nullptr) {
        return nullptr;
    }
    const bool fixed = object == ANSI_FIXED_FONT || object == SYSTEM_FIXED_FONT;
    HFONT font = NewFont(QFontDatabase::systemFont(fixed ? QFontDatabase::FixedFont : QFontDatabase::GeneralFont));
    fonts[object] = font;
    return font;
}

// ---- icons ---------------------------------------------------------------------------------

HICON LoadIconA(HINSTANCE instance, LPCSTR name)
{
    const auto id = reinterpret_cast<uintptr_t>(name);
    if (instance != nullptr || id > 0xFFFF) {
        return nullptr;  // the program carries no icon resources
    }
    QStyle::StandardPixmap kind;
    switch (id) {
    case 32512: kind = QStyle::SP_DesktopIcon; break;             // IDI_APPLICATION
    case 32513: kind = QStyle::SP_MessageBoxCritical; break;      // IDI_ERROR
    case 32514: kind = QStyle::SP_MessageBoxQuestion; break;      // IDI_QUESTION
    case 32515: kind = QStyle::SP_MessageBoxWarning; break;       // IDI_WARNING
    case 32516: kind = QStyle::SP_MessageBoxInformation; break;   // IDI_INFORMATION
    case 32517: kind = QStyle::SP_DesktopIcon; break;             // IDI_WINLOGO
    case 32518: kind = QStyle::SP_VistaShield; break;             // IDI_SHIELD
    default: return nullptr;
    }
    auto& icons = StockIcons();
    auto found = icons.find(static_cast<WORD>(id));
    if (found != icons.end()) {
        return found->second;
    }
    if (EnsureApp() == nullptr) {
        return nullptr;
    }
    auto* icon = new QsIconHandle;
    icon->icon = QApplication::style()->standardIcon(kind);
    RegisterRecord(icon, RecordType::Icon);
    icons[static_cast<WORD>(id)] = icon;
    return icon;
}

// ---- metrics ----------------------------------------------------------------------------------

int GetSystemMetrics(int index)
{
    if (EnsureApp() == nullptr || QGuiApplication::primaryScreen() == nullptr) {
        return 0;
    }
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    constexpr int SM_CXVSCROLL = 2, SM_CYHSCROLL = 3, SM_CYCAPTION = 4, SM_CXBORDER = 5, SM_CYBORDER = 6,
                  SM_CXDLGFRAME = 7, SM_CYDLGFRAME = 8, SM_CXICON = 11, SM_CYICON = 12, SM_CXSMICON = 49,
                  SM_CYSMICON = 50;
    switch (index) {
    case SM_CXSCREEN: return screen.width();
    case SM_CYSCREEN: return screen.height();
    case SM_CXVSCROLL:
    case SM_CYHSCROLL: return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    case SM_CYCAPTION: return 19;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    case SM_CXICON:
    case SM_CYICON: return 32;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    default: return 0;
    }
}

// ---- device contexts and painting -----------------------------------------------------------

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
    HWND w = LiveWindow(window);
    if (w == nullptr || paint == nullptr) {
        return nullptr;
    }
    HDC dc = NewDc(w, true);
    std::memset(paint, 0, sizeof *paint);
    paint->hdc = dc;
    paint->fErase = FALSE;  // Qt has filled the background
    if (w->kind == WindowKind::Dialog && w->painter != nullptr) {
        dc->painter = w->painter;
        const QRect r = w->paintRect;
        paint->rcPaint = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    }
    return dc;
}

BOOL EndPaint(HWND window, const PAINTSTRUCT* paint)
{
    if (LiveWindow(window) == nullptr || paint == nullptr) {
        return FALSE;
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
        for (HWND top : TopLevelWindows()) {
            top->widget->update();
        }
        return TRUE;
    }
    HWND w = LiveWindow(window);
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

BOOL UpdateWindow(HWND window)
{
    HWND w = LiveWindow(window);
    if (w == nullptr || w->widget == nullptr) {
        return FALSE;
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
    HDC dc = LiveDc(hdc);
    if (dc == nullptr || rect == nullptr) {
        return FALSE;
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
        {BDR_RAISEDOUTER, BDR_SUNKENOUTER, COLOR_3DLIGHT_INDEX, COLOR_3DDKSHADOW_INDEX, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT},
        {BDR_RAISEDINNER, BDR_SUNKENINNER, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW, COLOR_3DDKSHADOW_INDEX, COLOR_3DLIGHT_INDEX},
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
        HWND w = LiveWindow(dc->window);
        if (w == nullptr || w->widget == nullptr) {
            return CLR_INVALID;
        }
        const QRect client = ClientRectOf(w);
        if (x < 0 || y < 0 || x >= client.width() || y >= client.height()) {
            return CLR_INVALID;
        }
        HWND top = TopLevelOf(w);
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
