// The dialog template, written by a tiny byte writer into a zero-filled block.
// Fields left zero by the writer (menu, class, extended styles, empty titles,
// creation-data sizes) come from the block's zero fill.
#include <cstring>

#include "commands/commands.h"
#include "ui/dialog.h"

namespace {

constexpr WORD CLASS_BY_ATOM = 0xFFFF;
constexpr WORD BUTTON_ATOM = 0x0080;
constexpr WORD EDIT_ATOM = 0x0081;

constexpr DWORD DIALOG_STYLE = WS_SYSMENU | DS_CENTER | DS_SETFONT;  // 0x00080840
constexpr DWORD BUTTON_STYLE = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;  // 0x50010000
constexpr DWORD STATUS_STYLE = WS_CHILD | WS_VISIBLE;  // 0x50000000
constexpr DWORD OUTPUT_STYLE = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP |
                               ES_WANTRETURN | ES_MULTILINE;  // 0x50A11004

struct ItemSpec {
    DWORD style;
    short x, y, cx, cy;
    WORD id;
    WORD atom;              // 0: the class is given by name
    const char* className;
    const char* title;      // "" leaves the empty title to the zero fill
};

const ItemSpec ITEMS[] = {
    {BUTTON_STYLE, 5, 5, 50, 13, IDC_TEST_QUICKSORT, BUTTON_ATOM, nullptr, "Test quicksort"},
    {BUTTON_STYLE, 5, 20, 50, 13, IDC_TIME_QUICKSORT, BUTTON_ATOM, nullptr, "Time quicksort"},
    {BUTTON_STYLE, 5, 35, 50, 13, IDC_TIME_QISORT, BUTTON_ATOM, nullptr, "Time qisort"},
    {BUTTON_STYLE, 5, 50, 50, 13, IDC_TEST4, BUTTON_ATOM, nullptr, "Test 4"},
    {BUTTON_STYLE, 5, 65, 50, 13, IDC_TEST5, BUTTON_ATOM, nullptr, "Test 5"},
    {BUTTON_STYLE, 60, 65, 50, 13, IDC_RESET, BUTTON_ATOM, nullptr, "Reset"},
    {BUTTON_STYLE, 192, 65, 50, 13, IDCANCEL, BUTTON_ATOM, nullptr, "Close"},
    {STATUS_STYLE, 0, 0, 0, 0, IDC_STATUS, 0, STATUSCLASSNAMEA, ""},
    {OUTPUT_STYLE, 60, 5, 182, 58, IDC_OUTPUT, EDIT_ATOM, nullptr, ""},
};
constexpr WORD ITEM_COUNT = sizeof ITEMS / sizeof ITEMS[0];

BYTE* WriteWord(BYTE* at, WORD value)
{
    std::memcpy(at, &value, sizeof value);
    return at + sizeof value;
}

BYTE* WriteDword(BYTE* at, DWORD value)
{
    std::memcpy(at, &value, sizeof value);
    return at + sizeof value;
}

// Items start on DWORD boundaries, counted from the start of the template.
BYTE* AlignDword(BYTE* block, BYTE* at)
{
    const size_t offset = static_cast<size_t>(at - block);
    return block + ((offset + 3) & ~size_t(3));
}

BYTE* WriteItem(BYTE* block, BYTE* at, const ItemSpec& item)
{
    at = AlignDword(block, at);
    at = WriteDword(at, item.style);
    at += sizeof(DWORD);  // extended style
    at = WriteWord(at, static_cast<WORD>(item.x));
    at = WriteWord(at, static_cast<WORD>(item.y));
    at = WriteWord(at, static_cast<WORD>(item.cx));
    at = WriteWord(at, static_cast<WORD>(item.cy));
    at = WriteWord(at, item.id);
    if (item.atom != 0) {
        at = WriteWord(at, CLASS_BY_ATOM);
        at = WriteWord(at, item.atom);
    } else {
        at = WriteTemplateString(at, item.className);
    }
    at = WriteTemplateString(at, item.title);
    return at + sizeof(WORD);  // creation-data size
}

}  // namespace

// A text of n bytes may take fewer than n UTF-16 units (a multibyte code
// page), so the next field follows the units the conversion produced.
BYTE* WriteTemplateString(BYTE* at, const char* text)
{
    const int length = static_cast<int>(std::strlen(text)) + 1;
    const int units =
        MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, text, -1, reinterpret_cast<LPWSTR>(at), length);
    if (units <= 0) {
        return at + sizeof(WCHAR);  // unconvertible: the empty string of the zero fill
    }
    return at + units * sizeof(WCHAR);
}

int32_t WriteDialogTemplate(BYTE* block)
{
    BYTE* at = block;
    at = WriteDword(at, DIALOG_STYLE);
    at += sizeof(DWORD);  // extended style
    at = WriteWord(at, ITEM_COUNT);
    at = WriteWord(at, 50);   // x
    at = WriteWord(at, 50);   // y
    at = WriteWord(at, 250);  // width
    at = WriteWord(at, 106);  // height
    at += sizeof(WORD);       // menu: none
    at += sizeof(WORD);       // class: the system's dialog class
    at = WriteTemplateString(at, "   ");  // DialogProc sets the real caption
    at = WriteWord(at, 10);       // point size, present because of DS_SETFONT
    at = WriteTemplateString(at, "MS Sans Serif");
    for (const ItemSpec& item : ITEMS) {
        at = WriteItem(block, at, item);
    }
    return static_cast<int32_t>(at - block);
}
