// GDI objects: the registry of live fonts, icons and device contexts,
// stock fonts, icons and the system's colours.
#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPalette>
#include <QStyle>

#include <map>
#include <unordered_map>

#include "platform/linux/user_internal.h"

namespace {

std::unordered_map<const void*, RecordType>& Records()
{
    static auto* records = new std::unordered_map<const void*, RecordType>;
    return *records;
}

bool IsLiveRecord(const void* record, RecordType type)
{
    if (record == nullptr) {
        return false;
    }
    auto found = Records().find(record);
    return found != Records().end() && found->second == type;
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

// ANSI_FIXED_FONT's size in pixels: the platform's cell is 6 x 11.
constexpr int ANSI_FIXED_PIXEL_SIZE = 10;

}  // namespace

// ---- registry ---------------------------------------------------------------------------

void RegisterRecord(const void* record, RecordType type)
{
    Records()[record] = type;
}

void UnregisterRecord(const void* record)
{
    Records().erase(record);
}

HFONT LiveFont(const void* font)
{
    return IsLiveRecord(font, RecordType::Font) ? static_cast<HFONT>(const_cast<void*>(font)) : nullptr;
}

HICON LiveIcon(const void* icon)
{
    return IsLiveRecord(icon, RecordType::Icon) ? static_cast<HICON>(const_cast<void*>(icon)) : nullptr;
}

HDC LiveDc(HDC dc)
{
    return IsLiveRecord(dc, RecordType::Dc) ? dc : nullptr;
}

// ---- colours and fonts ------------------------------------------------------------------

QColor SysColor(int index)
{
    if (EnsureApp() == nullptr) {
        return QColor(Qt::black);
    }
    const QPalette palette = QApplication::palette();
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
    case COLOR_3DDKSHADOW: return palette.color(QPalette::Shadow);
    case COLOR_3DLIGHT: return palette.color(QPalette::Midlight);
    case COLOR_INFOTEXT: return palette.color(QPalette::ToolTipText);
    case COLOR_INFOBK: return palette.color(QPalette::ToolTipBase);
    default: return palette.color(QPalette::Window);
    }
}

DWORD GetSysColor(int index)
{
    const QColor c = SysColor(index);
    return static_cast<COLORREF>(c.red()) | static_cast<COLORREF>(c.green()) << 8 |
           static_cast<COLORREF>(c.blue()) << 16;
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

// The units Wine gives a dialog in its system font (that font's cell, not
// Qt's application font), so that such a template keeps its size.
constexpr int SYSTEM_FONT_BASE_X = 9;
constexpr int SYSTEM_FONT_BASE_Y = 16;

void SystemFontBaseUnits(int* baseX, int* baseY)
{
    *baseX = SYSTEM_FONT_BASE_X;
    *baseY = SYSTEM_FONT_BASE_Y;
}

// A brush is its colour's index; nothing in the layer paints with it.
struct QsBrushHandle {
    int colorIndex;
};

HBRUSH SysColorBrush(int index)
{
    static QsBrushHandle brushes[COLOR_INFOBK + 1];
    if (index < 0 || index > COLOR_INFOBK) {
        return nullptr;
    }
    brushes[index].colorIndex = index;
    return &brushes[index];
}

HGDIOBJ GetStockObject(int object)
{
    if (object != ANSI_FIXED_FONT && object != DEFAULT_GUI_FONT) {
        return nullptr;  // the other stock objects are not part of this layer
    }
    auto& fonts = StockFonts();
    auto found = fonts.find(object);
    if (found != fonts.end()) {
        return found->second;
    }
    if (EnsureApp() == nullptr) {
        return nullptr;
    }
    const bool fixed = object == ANSI_FIXED_FONT;
    QFont chosen = QFontDatabase::systemFont(fixed ? QFontDatabase::FixedFont : QFontDatabase::GeneralFont);
    if (object == ANSI_FIXED_FONT) {
        // The platform's is a bitmap Courier with a 6 x 11 pixel cell, whatever
        // the DPI; a 10-pixel monospace gives the same cell.
        chosen.setPixelSize(ANSI_FIXED_PIXEL_SIZE);
    }
    HFONT font = NewFont(chosen);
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
    if (name == IDI_APPLICATION) {
        kind = QStyle::SP_DesktopIcon;
    } else if (name == IDI_INFORMATION) {
        kind = QStyle::SP_MessageBoxInformation;
    } else if (name == IDI_HAND) {
        kind = QStyle::SP_MessageBoxCritical;
    } else if (name == IDI_QUESTION) {
        kind = QStyle::SP_MessageBoxQuestion;
    } else if (name == IDI_EXCLAMATION) {
        kind = QStyle::SP_MessageBoxWarning;
    } else {
        return nullptr;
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

