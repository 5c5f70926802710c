// Behaviour of the Linux window layer that the program's dialog tests do
// not reach: bad handles, text encoding, edits, status bars, dialog units,
// timers in nested loops, message boxes, keys, painting and start-up.
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "case_name.h"
#include "dialog_driver.h"

namespace {

// Clear of IDOK and IDCANCEL, which the dialog manager gives its own meaning.
constexpr int ID_BUTTON = 11;
constexpr int ID_EDIT = 12;
constexpr int ID_STATIC = 13;
constexpr int ID_STATUS = 14;
constexpr int ID_LINE = 15;  // single-line edit

// Tab stops: a button, a multi-line edit, Cancel and a single-line edit;
// besides them a static and a status bar with a rectangle it must ignore.
Dialog TestDialog()
{
    Dialog d;
    d.items = {
        {WS_CHILD | WS_VISIBLE | WS_TABSTOP, 5, 5, 50, 14, ID_BUTTON, BUTTON_ATOM, u"", u"Button"},
        {WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_WANTRETURN, 60, 5, 130, 40,
         ID_EDIT, EDIT_ATOM, u"", u""},
        {WS_CHILD | WS_VISIBLE | WS_TABSTOP, 5, 25, 50, 14, IDCANCEL, BUTTON_ATOM, u"", u"Cancel"},
        {WS_CHILD | WS_VISIBLE, 5, 45, 50, 10, ID_STATIC, STATIC_ATOM, u"", u"Static"},
        {WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, ID_STATUS, 0, u"msctls_statusbar32", u""},
        {WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER, 60, 50, 130, 12, ID_LINE, EDIT_ATOM, u"", u""},
    };
    return d;
}

INT_PTR RunTestDialog(const std::vector<Step>& steps, std::vector<Seen>* log = nullptr, const RunOptions& options = RunOptions())
{
    return RunDialogSteps(StandardTemplate(TestDialog()), steps, log, options);
}

HWND Item(HWND dialog, int id)
{
    HWND item = GetDlgItem(dialog, id);
    EXPECT_NE(item, nullptr) << "no control " << id;
    return item;
}


// Commands seen from one control, with their notification codes.
std::vector<WORD> CodesFrom(const std::vector<Seen>& log, int id)
{
    std::vector<WORD> codes;
    for (const Seen& seen : Only(log, WM_COMMAND)) {
        if (LOWORD(seen.wParam) == id) codes.push_back(HIWORD(seen.wParam));
    }
    return codes;
}

// ---- bad handles ---------------------------------------------------------------

struct HandleCall {
    const char* name;
    bool nullFails;  // some calls mean something else for NULL
    std::function<bool(HWND)> answersAsThePlatform;
};

void PrintTo(const HandleCall& c, std::ostream* os) { *os << c.name; }

const HandleCall HANDLE_CALLS[] = {
    {"GetWindowTextA", false, [](HWND h) { char b[8] = "xxxxxxx"; return GetWindowTextA(h, b, 8) == 0 && b[0] == '\0'; }},
    {"GetWindowTextLengthA", true, [](HWND h) { return GetWindowTextLengthA(h) == 0; }},
    {"SetWindowTextA", true, [](HWND h) { return SetWindowTextA(h, "x") == FALSE; }},
    {"GetClassNameA", true, [](HWND h) { char b[8] = "xxxxxxx"; return GetClassNameA(h, b, 8) == 0 && b[0] == 'x'; }},
    {"GetWindowLongA", true, [](HWND h) { return GetWindowLongA(h, GWL_STYLE) == 0 && GetWindowLongA(h, GWL_ID) == 0; }},
    {"GetParent", true, [](HWND h) { return GetParent(h) == nullptr; }},
    {"GetWindow", true, [](HWND h) { return GetWindow(h, GW_CHILD) == nullptr && GetWindow(h, GW_OWNER) == nullptr; }},
    {"IsWindow", true, [](HWND h) { return IsWindow(h) == FALSE; }},
    {"IsWindowVisible", true, [](HWND h) { return IsWindowVisible(h) == FALSE; }},
    {"IsWindowEnabled", true, [](HWND h) { return IsWindowEnabled(h) == FALSE; }},
    {"GetDlgItem", true, [](HWND h) { return GetDlgItem(h, ID_BUTTON) == nullptr; }},
    {"GetDlgCtrlID", true, [](HWND h) { return GetDlgCtrlID(h) == 0; }},
    {"SendMessageA", true, [](HWND h) { return SendMessageA(h, WM_GETTEXTLENGTH, 0, 0) == 0 && SendMessageA(h, BM_CLICK, 0, 0) == 0; }},
    {"PostMessageA", false, [](HWND h) { return PostMessageA(h, WM_CLOSE, 0, 0) == FALSE; }},
    {"GetClientRect", true, [](HWND h) { RECT r{1, 2, 3, 4}; return GetClientRect(h, &r) == FALSE; }},
    {"GetWindowRect", true, [](HWND h) { RECT r{1, 2, 3, 4}; return GetWindowRect(h, &r) == FALSE; }},
    {"MapDialogRect", true, [](HWND h) { RECT r{1, 2, 3, 4}; return MapDialogRect(h, &r) == FALSE && r.right == 3; }},
    {"ScreenToClient", true, [](HWND h) { POINT p{5, 6}; return ScreenToClient(h, &p) == FALSE && p.x == 5; }},
    {"ClientToScreen", true, [](HWND h) { POINT p{5, 6}; return ClientToScreen(h, &p) == FALSE && p.y == 6; }},
    {"MapWindowPoints", false, [](HWND h) { POINT p{5, 6}; return MapWindowPoints(h, nullptr, &p, 1) == 0 && p.x == 5; }},
    {"EndDialog", true, [](HWND h) { return EndDialog(h, 1) == FALSE; }},
    {"SetTimer", false, [](HWND h) { return SetTimer(h, 1, 10, nullptr) == 0; }},
    {"KillTimer", true, [](HWND h) { return KillTimer(h, 1) == FALSE; }},
    {"BeginPaint", true, [](HWND h) { PAINTSTRUCT ps{}; return BeginPaint(h, &ps) == nullptr; }},
    {"EndPaint", true, [](HWND h) { PAINTSTRUCT ps{}; return EndPaint(h, &ps) == TRUE; }},  // always TRUE
    {"InvalidateRect", false, [](HWND h) { return InvalidateRect(h, nullptr, TRUE) == FALSE; }},
    // No window fails; a window that is gone has nothing to paint.
    {"UpdateWindow", true, [](HWND h) { return UpdateWindow(h) == (h == nullptr ? FALSE : TRUE); }},
    {"GetDC", false, [](HWND h) { return GetDC(h) == nullptr; }},
    {"SetFocus", true, [](HWND h) { return SetFocus(h) == nullptr; }},
    {"MessageBoxA", false, [](HWND h) { return MessageBoxA(h, "text", "caption", MB_OK) == -1; }},
    {"DialogBoxIndirectParamA", false,
     [](HWND h) { return RunDialogSteps(StandardTemplate(TestDialog()), {}, nullptr, RunOptions{h, {}, true, true}) == -1; }},
};

class BadHandleTest : public ::testing::TestWithParam<HandleCall> {
protected:
    // A dialog and a control of a dialog that has ended.
    static void SetUpTestSuite()
    {
        RunTestDialog({[](HWND dialog) {
            staleDialog = dialog;
            staleControl = GetDlgItem(dialog, ID_EDIT);
        }});
    }
    static HWND staleDialog;
    static HWND staleControl;
};
HWND BadHandleTest::staleDialog = nullptr;
HWND BadHandleTest::staleControl = nullptr;

// Every call answers a null, stale or made-up handle as the platform does,
// mostly by failing, and touches no window.
TEST_P(BadHandleTest, FailsQuietly)
{
    ASSERT_NE(staleDialog, nullptr);
    ASSERT_FALSE(IsWindow(staleDialog));
    int notAWindow = 0;
    const HWND madeUp = reinterpret_cast<HWND>(&notAWindow);
    EXPECT_TRUE(GetParam().answersAsThePlatform(staleDialog)) << "stale dialog";
    EXPECT_TRUE(GetParam().answersAsThePlatform(staleControl)) << "stale control";
    EXPECT_TRUE(GetParam().answersAsThePlatform(madeUp)) << "made-up handle";
    if (GetParam().nullFails) {
        EXPECT_TRUE(GetParam().answersAsThePlatform(nullptr)) << "null handle";
    }
}

INSTANTIATE_TEST_SUITE_P(Calls, BadHandleTest, ::testing::ValuesIn(HANDLE_CALLS),
                         CaseName());

// Device contexts, fonts and icons that are not (or no longer) live: fonts
// and icons are kept as given, dead DCs draw nothing and read as invalid.
TEST(BadObjectTest, DcFontAndIcon)
{
    HDC released = nullptr;
    HDC leftOpen = nullptr;
    LRESULT font = 1, icon = 1;
    int notAnObject = 0;
    RunTestDialog({[&](HWND dialog) {
        released = GetDC(dialog);
        EXPECT_EQ(ReleaseDC(dialog, released), 1);
        leftOpen = GetDC(dialog);  // the dialog's end frees it
        HWND edit = Item(dialog, ID_EDIT);
        SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(&notAnObject), FALSE);
        font = SendMessageA(edit, WM_GETFONT, 0, 0);
        SendMessageA(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(&notAnObject));
        icon = SendMessageA(dialog, WM_GETICON, ICON_BIG, 0);
    }});
    EXPECT_EQ(font, reinterpret_cast<LRESULT>(&notAnObject));
    EXPECT_EQ(icon, reinterpret_cast<LRESULT>(&notAnObject));
    for (HDC dc : {released, leftOpen, reinterpret_cast<HDC>(&notAnObject), static_cast<HDC>(nullptr)}) {
        RECT r{0, 0, 10, 10};
        EXPECT_EQ(GetPixel(dc, 1, 1), CLR_INVALID);
        EXPECT_EQ(DrawEdge(dc, &r, EDGE_ETCHED, BF_RECT), TRUE) << "the platform reports nothing";
        EXPECT_EQ(ReleaseDC(nullptr, dc), 0);
    }
    EXPECT_EQ(GetStockObject(WM_USER), nullptr);
    EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(1)), nullptr);
}

// ---- text encoding -----------------------------------------------------------------

struct TextCase {
    const char* name;
    const char* in;
    const char* out;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

// One character a byte: every byte comes back as it went in, UTF-8 or not.
const TextCase TEXTS[] = {
    {"Ascii", "plain text", "plain text"},
    {"Latin1", "Gr\xFC\xDF" "e", "Gr\xFC\xDF" "e"},
    {"Utf8Bytes", "Gr\xC3\xBC\xC3\x9F" "e", "Gr\xC3\xBC\xC3\x9F" "e"},
    {"EuroAndQuotes", "\x80 \x93q\x94", "\x80 \x93q\x94"},
    {"UnassignedBytes", "\x81\x8D\x8F\x90\x9D", "\x81\x8D\x8F\x90\x9D"},
    {"HighBytes", "\xF4\x90\x80\x80\xFF", "\xF4\x90\x80\x80\xFF"},
    {"Empty", "", ""},
};

class TextTest : public ::testing::TestWithParam<TextCase> {};

// Caption, button, static, edit and status part all keep the ANSI code page's
// bytes and give the same bytes back.
TEST_P(TextTest, RoundTripsOnEverySurface)
{
    const std::string expected = GetParam().out;
    RunTestDialog({[&](HWND dialog) {
        for (int id : {0, ID_BUTTON, ID_STATIC, ID_EDIT, ID_LINE, ID_STATUS}) {
            SCOPED_TRACE(id);
            HWND window = id == 0 ? dialog : Item(dialog, id);
            EXPECT_TRUE(SetWindowTextA(window, GetParam().in));
            EXPECT_EQ(WindowText(window), expected);
            EXPECT_EQ(GetWindowTextLengthA(window), static_cast<int>(expected.size()));
        }
        HWND bar = Item(dialog, ID_STATUS);
        EXPECT_TRUE(SendMessageA(bar, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>(GetParam().in)));
        EXPECT_EQ(StatusText(bar, 0), expected);
        EXPECT_EQ(LOWORD(SendMessageA(bar, SB_GETTEXTLENGTHA, 0, 0)), expected.size());
    }});
}

INSTANTIATE_TEST_SUITE_P(Texts, TextTest, ::testing::ValuesIn(TEXTS),
                         CaseName());

struct BufferCase {
    int size;
    const char* copied;
};

// GetWindowTextA fills at most `size` bytes, NUL included, and touches nothing
// past them.
TEST(TextBufferTest, HonoursTheBufferSize)
{
    const std::string text = "Gr\xC3\xBC\xC3\x9F" "e";  // 7 bytes, 7 characters
    const BufferCase cases[] = {{1, ""},
                                {2, "G"},
                                {3, "Gr"},
                                {4, "Gr\xC3"},
                                {5, "Gr\xC3\xBC"},
                                {6, "Gr\xC3\xBC\xC3"},
                                {7, "Gr\xC3\xBC\xC3\x9F"},
                                {8, "Gr\xC3\xBC\xC3\x9F" "e"},
                                {20, "Gr\xC3\xBC\xC3\x9F" "e"}};
    RunTestDialog({[&](HWND dialog) {
        for (int id : {0, ID_BUTTON, ID_EDIT}) {
            HWND window = id == 0 ? dialog : Item(dialog, id);
            SetWindowTextA(window, text.c_str());
            for (const BufferCase& c : cases) {
                SCOPED_TRACE(testing::Message() << "window " << id << ", size " << c.size);
                char buffer[32];
                std::memset(buffer, '#', sizeof buffer);
                const int copied = GetWindowTextA(window, buffer, c.size);
                const char* want = c.copied;
                EXPECT_EQ(copied, static_cast<int>(std::strlen(want)));
                EXPECT_STREQ(buffer, want);
                for (size_t k = static_cast<size_t>(c.size); k < sizeof buffer; ++k) {
                    ASSERT_EQ(buffer[k], '#') << "written past the buffer at " << k;
                }
            }
            char untouched[4] = "###";
            EXPECT_EQ(GetWindowTextA(window, untouched, 0), 0);
            EXPECT_STREQ(untouched, "###");
        }
    }});
}

// ---- edits -------------------------------------------------------------------------------

// Line breaks come back exactly as given, lone CR and LF included; lines and
// positions count as the platform counts them.
TEST(EditTest, LineBreaksLinesAndPositions)
{
    RunTestDialog({[](HWND dialog) {
        HWND edit = Item(dialog, ID_EDIT);
        for (const char* text : {"one\r\ntwo", "a\nb\rc", "\r\n\r\n", "end\r\n"}) {
            SetWindowTextA(edit, text);
            EXPECT_EQ(WindowText(edit), text);
        }
        SetWindowTextA(edit, "");
        EXPECT_EQ(SendMessageA(edit, EM_GETLINECOUNT, 0, 0), 1);
        SetWindowTextA(edit, "one\r\ntwo\r\nthree");
        EXPECT_EQ(SendMessageA(edit, EM_GETLINECOUNT, 0, 0), 3);
        EXPECT_EQ(SendMessageA(edit, EM_GETSEL, 0, 0), 0) << "setting the text puts the caret first";
        DWORD start = 9, end = 9;
        SendMessageA(edit, EM_SETSEL, 5, 8);  // "two", after a two-character break
        SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(start, 5u);
        EXPECT_EQ(end, 8u);
        SendMessageA(edit, EM_SETSEL, 0, -1);
        EXPECT_EQ(SendMessageA(edit, EM_GETSEL, 0, 0), MAKELONG(0, 15));
        SendMessageA(edit, EM_SETSEL, static_cast<WPARAM>(-1), 0);  // deselects, caret stays at the end
        EXPECT_EQ(SendMessageA(edit, EM_GETSEL, 0, 0), MAKELONG(15, 15));
        // A long line wraps at the edit's width and counts as several.
        std::string numbers;
        for (int k = 1; k <= 48; ++k) numbers += std::to_string(k) + ".";
        SetWindowTextA(edit, numbers.c_str());
        EXPECT_GE(SendMessageA(edit, EM_GETLINECOUNT, 0, 0), 3);
        EXPECT_EQ(SendMessageA(Item(dialog, ID_LINE), EM_GETLINECOUNT, 0, 0), 1);
    }});
}

// A multi-line edit reports typing but not WM_SETTEXT (as documented); a
// single-line edit reports both; EN_UPDATE always comes before EN_CHANGE.
TEST(EditTest, ChangeNotifications)
{
    std::vector<Seen> log;
    std::vector<WORD> afterSetText, afterTyping, lineAfterSetText;
    RunTestDialog({[&](HWND dialog) {
             HWND edit = Item(dialog, ID_EDIT);
             log.clear();
             SetWindowTextA(edit, "set");
             afterSetText = CodesFrom(log, ID_EDIT);
             log.clear();
             SendMessageA(edit, WM_CHAR, 'x', 0);
             afterTyping = CodesFrom(log, ID_EDIT);
             log.clear();
             SetWindowTextA(Item(dialog, ID_LINE), "set");
             lineAfterSetText = CodesFrom(log, ID_LINE);
             for (const Seen& seen : Only(log, WM_COMMAND)) {
                 EXPECT_EQ(reinterpret_cast<HWND>(seen.lParam), Item(dialog, ID_LINE));
             }
             EXPECT_EQ(WindowText(edit), "xset");
         }},
        &log);
    EXPECT_EQ(afterSetText, std::vector<WORD>{});
    EXPECT_EQ(afterTyping, (std::vector<WORD>{EN_UPDATE, EN_CHANGE}));
    EXPECT_EQ(lineAfterSetText, (std::vector<WORD>{EN_UPDATE, EN_CHANGE}));
}

// Characters arrive as ANSI bytes, each one character (so UTF-8 arrives as
// its bytes' letters); backspace removes one character; CR starts a line here.
TEST(EditTest, TypedBytes)
{
    RunTestDialog({[](HWND dialog) {
        HWND edit = Item(dialog, ID_EDIT);
        SetWindowTextA(edit, "");
        const unsigned char bytes[] = {'a', 0xC3, 0xA9, 0xE2, 'b', '\r', 'c', 'd', '\b'};
        for (unsigned char byte : bytes) {
            SendMessageA(edit, WM_CHAR, byte, 0);
        }
        EXPECT_EQ(WindowText(edit), "a\xC3\xA9\xE2" "b\r\nc");
    }});
}

// WM_SETFONT keeps the handle WM_GETFONT gives back; controls start with the
// dialog's own font.
TEST(EditTest, FontRoundTrip)
{
    RunTestDialog({[](HWND dialog) {
        HWND edit = Item(dialog, ID_EDIT);
        const LRESULT dialogFont = SendMessageA(dialog, WM_GETFONT, 0, 0);
        EXPECT_NE(dialogFont, 0);
        EXPECT_EQ(SendMessageA(edit, WM_GETFONT, 0, 0), dialogFont);
        HGDIOBJ fixed = GetStockObject(ANSI_FIXED_FONT);
        ASSERT_NE(fixed, nullptr);
        EXPECT_EQ(GetStockObject(ANSI_FIXED_FONT), fixed);
        EXPECT_NE(GetStockObject(DEFAULT_GUI_FONT), fixed);
        SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(fixed), TRUE);
        EXPECT_EQ(SendMessageA(edit, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(fixed));
    }});
}

// ---- status bars ---------------------------------------------------------------------------

// Parts by right edge (-1 to the end), their rectangles, texts and types.
TEST(StatusBarTest, Parts)
{
    RunTestDialog({[](HWND dialog) {
        HWND bar = Item(dialog, ID_STATUS);
        int edges[4] = {7, 7, 7, 7};
        EXPECT_EQ(SendMessageA(bar, SB_GETPARTS, 4, reinterpret_cast<LPARAM>(edges)), 1);
        EXPECT_EQ(edges[0], -1);
        const int three[3] = {50, 120, -1};
        EXPECT_TRUE(SendMessageA(bar, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(three)));
        EXPECT_FALSE(SendMessageA(bar, SB_SETPARTS, 0, reinterpret_cast<LPARAM>(three)));
        // No limit past the documented 256 parts.
        std::vector<int> many(257);
        for (size_t k = 0; k < many.size(); ++k) many[k] = static_cast<int>(k + 1);
        EXPECT_TRUE(SendMessageA(bar, SB_SETPARTS, many.size(), reinterpret_cast<LPARAM>(many.data())));
        EXPECT_EQ(SendMessageA(bar, SB_GETPARTS, 0, 0), 257);
        EXPECT_TRUE(SendMessageA(bar, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(three)));
        EXPECT_EQ(SendMessageA(bar, SB_GETPARTS, 4, reinterpret_cast<LPARAM>(edges)), 3);
        EXPECT_EQ(std::vector<int>(edges, edges + 3), std::vector<int>(three, three + 3));
        EXPECT_EQ(SendMessageA(bar, SB_GETPARTS, 0, 0), 3);

        RECT client;
        GetClientRect(bar, &client);
        int borders[3] = {};
        EXPECT_TRUE(SendMessageA(bar, SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders)));
        const LONG lefts[3] = {0, 50 + borders[2], 120 + borders[2]};
        const LONG rights[3] = {50, 120, client.right};
        for (int k = 0; k < 3; ++k) {
            RECT part = {};
            EXPECT_TRUE(SendMessageA(bar, SB_GETRECT, static_cast<WPARAM>(k), reinterpret_cast<LPARAM>(&part)));
            EXPECT_EQ(part.left, lefts[k]) << k;
            EXPECT_EQ(part.right, rights[k]) << k;
            EXPECT_EQ(part.top, borders[1]) << k;
            EXPECT_EQ(part.bottom, client.bottom) << k;
        }
        RECT none = {};
        EXPECT_FALSE(SendMessageA(bar, SB_GETRECT, 3, reinterpret_cast<LPARAM>(&none)));

        EXPECT_TRUE(SendMessageA(bar, SB_SETTEXTA, 1 | SBT_POPOUT, reinterpret_cast<LPARAM>("pop")));
        EXPECT_TRUE(SendMessageA(bar, SB_SETTEXTA, 2 | SBT_NOBORDERS, reinterpret_cast<LPARAM>("flat")));
        EXPECT_FALSE(SendMessageA(bar, SB_SETTEXTA, 3, reinterpret_cast<LPARAM>("none")));
        char text[16] = "";
        EXPECT_EQ(SendMessageA(bar, SB_GETTEXTA, 1, reinterpret_cast<LPARAM>(text)), MAKELONG(3, SBT_POPOUT));
        EXPECT_STREQ(text, "pop");
        EXPECT_EQ(SendMessageA(bar, SB_GETTEXTLENGTHA, 2, 0), MAKELONG(4, SBT_NOBORDERS));
        EXPECT_EQ(SendMessageA(bar, SB_GETTEXTLENGTHA, 3, 0), 0);
        // WM_SETTEXT is part 0 with the default border.
        SetWindowTextA(bar, "zero");
        EXPECT_EQ(SendMessageA(bar, SB_GETTEXTLENGTHA, 0, 0), MAKELONG(4, 0));
        // Fewer parts keep the texts of those that stay.
        const int two[2] = {80, -1};
        SendMessageA(bar, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(two));
        EXPECT_EQ(StatusText(bar, 1), "pop");
        EXPECT_EQ(StatusText(bar, 0), "zero");
    }});
}

// The bar ignores its template rectangle: it spans the client area's bottom,
// a little taller than its font.
TEST(StatusBarTest, LiesAlongTheBottom)
{
    RunTestDialog({[](HWND dialog) {
        HWND bar = Item(dialog, ID_STATUS);
        RECT client, at;
        GetClientRect(dialog, &client);
        at = ClientRectOfChild(dialog, bar);
        RECT units = {0, 0, 4, 8};
        MapDialogRect(dialog, &units);
        const LONG fontHeight = units.bottom;
        EXPECT_EQ(at.left, 0);
        EXPECT_EQ(at.right, client.right);
        EXPECT_EQ(at.bottom, client.bottom);
        EXPECT_GT(at.bottom - at.top, fontHeight);
        EXPECT_LT(at.bottom - at.top, 2 * fontHeight);
    }});
}

// The bar is drawn as the platform draws it by default: one line along its
// top and one just inside each part's right edge, in the same colour, the
// drawing types making no difference; the rest is the face colour.
TEST(StatusBarTest, PartLines)
{
    RunTestDialog({[](HWND dialog) {
        HWND bar = Item(dialog, ID_STATUS);
        const int edges[3] = {60, 120, -1};
        SendMessageA(bar, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(edges));
        const WORD types[3] = {0, SBT_POPOUT, SBT_NOBORDERS};
        for (int k = 0; k < 3; ++k) {
            SendMessageA(bar, SB_SETTEXTA, static_cast<WPARAM>(k) | types[k], reinterpret_cast<LPARAM>(""));
        }
        UpdateWindow(dialog);
        const COLORREF face = GetSysColor(COLOR_BTNFACE);
        HDC dc = GetDC(bar);
        const COLORREF top = GetPixel(dc, 1, 0);
        EXPECT_NE(top, face);
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE(k);
            RECT part;
            SendMessageA(bar, SB_GETRECT, static_cast<WPARAM>(k), reinterpret_cast<LPARAM>(&part));
            const LONG middle = (part.top + part.bottom) / 2;
            EXPECT_EQ(GetPixel(dc, part.left + 1, 0), top);
            EXPECT_EQ(GetPixel(dc, part.right - 2, part.top), top);
            EXPECT_EQ(GetPixel(dc, part.right - 2, middle), top);
            EXPECT_EQ(GetPixel(dc, part.right - 1, middle), face);
            EXPECT_EQ(GetPixel(dc, part.right - 3, middle), face);
            EXPECT_EQ(GetPixel(dc, part.left + 2, part.top + 2), face);
        }
        ReleaseDC(bar, dc);
    }});
}

// ---- dialog units -------------------------------------------------------------------------

// Controls sit where MapDialogRect puts their template rectangles, odd
// values included, whichever way MulDiv rounds them.
TEST(DialogUnitTest, ControlsWhereTheirUnitsSay)
{
    const struct {
        short x, y, cx, cy;
    } rects[] = {{0, 0, 1, 1}, {1, 3, 7, 5}, {3, 7, 33, 11}, {7, 13, 49, 15}, {11, 21, 101, 27}, {13, 35, 3, 9}};
    Dialog d;
    d.cx = 220;
    d.cy = 120;
    WORD id = 10;
    for (const auto& r : rects) {
        d.items.push_back({WS_CHILD | WS_VISIBLE, r.x, r.y, r.cx, r.cy, id++, BUTTON_ATOM, u"", u""});
    }
    const INT_PTR result = RunDialogSteps(StandardTemplate(d), {[&](HWND dialog) {
        RECT base = {0, 0, 4, 8};
        MapDialogRect(dialog, &base);
        EXPECT_GE(base.right, 4);
        EXPECT_GE(base.bottom, 8);
        // MulDiv rounds to the nearest pixel, halves away from zero.
        for (LONG units = -9; units <= 40; ++units) {
            RECT r = {units, units, units, units};
            MapDialogRect(dialog, &r);
            auto nearest = [](LONG n, LONG d) { return n >= 0 ? (n + d / 2) / d : -((-n + d / 2) / d); };
            EXPECT_EQ(r.left, nearest(units * base.right, 4)) << units;
            EXPECT_EQ(r.top, nearest(units * base.bottom, 8)) << units;
        }
        for (size_t k = 0; k < std::size(rects); ++k) {
            SCOPED_TRACE(k);
            const RECT want = DialogUnits(dialog, rects[k].x, rects[k].y, rects[k].cx, rects[k].cy);
            const RECT got = ClientRectOfChild(dialog, GetDlgItem(dialog, 10 + static_cast<int>(k)));
            EXPECT_LE(std::abs(got.left - want.left), 2);
            EXPECT_LE(std::abs(got.top - want.top), 2);
            EXPECT_LE(std::abs(got.right - want.right), 2);
            EXPECT_LE(std::abs(got.bottom - want.bottom), 2);
        }
        // A dialog with a caption in its template gets exactly its size as client area.
        RECT client;
        GetClientRect(dialog, &client);
        const RECT size = DialogUnits(dialog, 0, 0, 220, 120);
        EXPECT_EQ(client.right, size.right);
        EXPECT_EQ(client.bottom, size.bottom);
    }});
    EXPECT_EQ(result, STEPS_DONE);
}

// Without DS_CENTER the window's corner is at the template's x, y on the
// screen; a template without a caption is sized as a whole window, as the
// platform sizes it, and the caption comes out of the client area.
TEST(DialogUnitTest, PlacedAndSizedByTemplate)
{
    Dialog d;
    d.style = WS_POPUP | WS_SYSMENU | DS_SETFONT;
    d.x = 20;
    d.y = 16;
    RECT window = {}, client = {}, at = {}, size = {};
    const INT_PTR result = RunDialogSteps(StandardTemplate(d), {[&](HWND dialog) {
        GetWindowRect(dialog, &window);
        GetClientRect(dialog, &client);
        at = DialogUnits(dialog, 20, 16, 0, 0);
        size = DialogUnits(dialog, 0, 0, 200, 100);
    }});
    EXPECT_EQ(result, STEPS_DONE);
    EXPECT_EQ(window.left, at.left);
    EXPECT_EQ(window.top, at.top);
    EXPECT_EQ(window.right - window.left, size.right);
    EXPECT_EQ(client.right, size.right);  // a popup without a caption has no frame
    EXPECT_EQ(client.bottom, size.bottom);
}

// ---- timers ----------------------------------------------------------------------------------

int Ticks = 0;
void CALLBACK CountTick(HWND window, UINT message, UINT_PTR, DWORD time)
{
    EXPECT_EQ(window, nullptr);
    EXPECT_EQ(message, static_cast<UINT>(WM_TIMER));
    EXPECT_LE(GetTickCount() - time, 1000u);
    ++Ticks;
}

// Thread timer ids: 0 or an unknown id makes a new timer, a live id replaces
// that timer; a killed id is gone.
TEST(TimerTest, ThreadTimerIds)
{
    const UINT_PTR first = SetTimer(nullptr, 0, 1000, CountTick);
    ASSERT_NE(first, 0u);
    EXPECT_EQ(SetTimer(nullptr, first, 500, CountTick), first);
    const UINT_PTR second = SetTimer(nullptr, 12345, 1000, CountTick);
    EXPECT_NE(second, 0u);
    EXPECT_NE(second, first);
    EXPECT_TRUE(KillTimer(nullptr, first));
    EXPECT_FALSE(KillTimer(nullptr, first));
    EXPECT_TRUE(KillTimer(nullptr, second));
}

constexpr int TICKS_IN_THE_BOX = 3;
int TicksInTheBox = 0;

// Counts the ticks that come while the box is the active window, and
// dismisses it after a few: the box ends only if the timer fires in its loop.
void CALLBACK CountTicksInTheBox(HWND, UINT, UINT_PTR, DWORD)
{
    HWND box = FindWindowA("#32770", "nested box");
    if (box == nullptr || GetActiveWindow() != box) return;
    if (++TicksInTheBox == TICKS_IN_THE_BOX) PostMessageA(box, WM_COMMAND, IDOK, 0);
}

// Thread timers keep firing inside a message box's loop and inside a nested
// dialog's, both run from within the outer dialog's loop.
TEST(TimerTest, FireInNestedModalLoops)
{
    int duringInner = -1;
    const INT_PTR result = RunTestDialog({[&](HWND dialog) {
        TicksInTheBox = 0;
        const UINT_PTR boxCounter = SetTimer(nullptr, 0, 10, CountTicksInTheBox);
        EXPECT_EQ(MessageBoxA(dialog, "waiting", "nested box", MB_OK), IDOK);
        KillTimer(nullptr, boxCounter);
        // And a dialog inside the dialog, whose last step reads the count.
        Ticks = 0;
        const UINT_PTR counter = SetTimer(nullptr, 0, 10, CountTick);
        EXPECT_EQ(RunDialogSteps(StandardTemplate(Dialog{}), {[](HWND) {}, [](HWND) {}, [&](HWND inner) {
                                     duringInner = Ticks;
                                     EndDialog(inner, 7);
                                 }}),
                  7);
        KillTimer(nullptr, counter);
    }});
    EXPECT_EQ(result, STEPS_DONE);
    EXPECT_EQ(TicksInTheBox, TICKS_IN_THE_BOX) << "ticks while the box was up";
    EXPECT_GE(duringInner, 1) << "ticks while the inner dialog ran";
}

// What the dialog procedure and a thread timer saw, in order.
std::vector<std::string> Arrivals;

void CALLBACK RecordTimer(HWND, UINT, UINT_PTR id, DWORD)
{
    KillTimer(nullptr, id);
    Arrivals.push_back("timer");
}

constexpr WPARAM FIRST_POSTED = 0x7101;
constexpr WPARAM SECOND_POSTED = 0x7102;

// A timer that has elapsed waits while posted messages do: two messages
// posted back to back arrive together, the timer after them.
TEST(TimerTest, WaitsForPostedMessages)
{
    Arrivals.clear();
    RunOptions options;
    options.hook = [](HWND, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
        if (message == WM_COMMAND && (wParam == FIRST_POSTED || wParam == SECOND_POSTED)) {
            Arrivals.push_back(wParam == FIRST_POSTED ? "first" : "second");
        }
        return 0;
    };
    RunTestDialog({[](HWND dialog) {
                      SetTimer(nullptr, 0, USER_TIMER_MINIMUM, RecordTimer);
                      Sleep(5 * USER_TIMER_MINIMUM);  // the timer is due long before the loop reads on
                      PostMessageA(dialog, WM_COMMAND, FIRST_POSTED, 0);
                      PostMessageA(dialog, WM_COMMAND, SECOND_POSTED, 0);
                  },
                  [](HWND) {}, [](HWND) {}},
                  nullptr, options);
    EXPECT_EQ(Arrivals, (std::vector<std::string>{"first", "second", "timer"}));
}

// A window timer without a callback posts WM_TIMER to the dialog; it stops
// when killed and dies with the dialog.
TEST(TimerTest, WindowTimerMessages)
{
    std::vector<Seen> log;
    HWND ended = nullptr;
    size_t whileRunning = 0;
    const INT_PTR result = RunTestDialog({[&](HWND dialog) {
                                    ended = dialog;
                                    EXPECT_NE(SetTimer(dialog, 77, 10, nullptr), 0u);
                                },
                                [](HWND) { Sleep(60); }, [](HWND) {}, [](HWND) {},
                                [&](HWND dialog) {
                                    whileRunning = Only(log, WM_TIMER).size();
                                    EXPECT_TRUE(KillTimer(dialog, 77));
                                    SetTimer(dialog, 78, 10, nullptr);  // left running
                                }},
                               &log);
    EXPECT_EQ(result, STEPS_DONE);
    EXPECT_GE(whileRunning, 1u);
    for (const Seen& seen : Only(log, WM_TIMER)) {
        EXPECT_TRUE(seen.wParam == 77 || seen.wParam == 78) << seen.wParam;
    }
    EXPECT_FALSE(KillTimer(ended, 78));
}

// ---- message boxes ---------------------------------------------------------------------------

struct BoxSeen {
    HWND box = nullptr;
    bool byClass = false;
    std::string className, caption, text;
    HWND owner = nullptr, parent = nullptr, focus = nullptr, active = nullptr;
    int focusId = 0;
    bool ownerEnabled = true;
};

using BoxAction = std::function<void(HWND box)>;

// MessageBoxA's text is its static control with this id.
constexpr int BOX_TEXT_ID = 0xFFFF;

struct BoxWatch {
    BoxSeen* record = nullptr;
    BoxAction* act = nullptr;
    const char* title = nullptr;
    HWND owner = nullptr;
};
BoxWatch boxWatch;

void CALLBACK OnBoxUp(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND box = GetActiveWindow();
    if (box == nullptr || box == boxWatch.owner) return;
    KillTimer(nullptr, id);
    BoxSeen& s = *boxWatch.record;
    s.box = FindWindowA(nullptr, boxWatch.title);
    s.byClass = FindWindowA("#32770", boxWatch.title) == box;
    s.className = ClassName(box);
    s.caption = WindowText(box);
    s.text = WindowText(GetDlgItem(box, BOX_TEXT_ID));
    s.owner = GetWindow(box, GW_OWNER);
    s.parent = GetParent(box);
    s.focus = GetFocus();
    s.focusId = GetDlgCtrlID(s.focus);
    s.active = box;
    s.ownerEnabled = boxWatch.owner != nullptr && IsWindowEnabled(boxWatch.owner);
    (*boxWatch.act)(box);
}

// Shows a box from inside the dialog; once it is up, records it and runs
// the action, from a timer inside the box's own loop.
int ShowBox(HWND owner, const char* text, const char* caption, UINT type, BoxSeen* seen, BoxAction action)
{
    boxWatch = BoxWatch{seen, &action, caption != nullptr ? caption : "Error", owner};
    SetTimer(nullptr, 0, 20, OnBoxUp);
    return MessageBoxA(owner, text, caption, type);
}

// The box is a "#32770" dialog owned by the dialog, which it disables; its
// text is the static 0xFFFF; the focus is on OK; afterwards all is as before.
TEST(MessageBoxTest, Structure)
{
    BoxSeen seen;
    HWND dialogFocus = nullptr, focusAfter = nullptr, activeAfter = nullptr;
    bool enabledAfter = false;
    HWND dialogHandle = nullptr;
    RunTestDialog({[&](HWND dialog) {
        dialogHandle = dialog;
        SetFocus(Item(dialog, IDCANCEL));
        dialogFocus = GetFocus();
        EXPECT_EQ(ShowBox(dialog, "line one\nline two", "box caption", MB_OK | MB_ICONINFORMATION, &seen,
                          [](HWND box) { SendMessageA(GetDlgItem(box, IDOK), BM_CLICK, 0, 0); }),
                  IDOK);
        focusAfter = GetFocus();
        activeAfter = GetActiveWindow();
        enabledAfter = IsWindowEnabled(dialog);
    }});
    ASSERT_NE(seen.box, nullptr);
    EXPECT_TRUE(seen.byClass);
    EXPECT_EQ(seen.className, "#32770");
    EXPECT_EQ(seen.caption, "box caption");
    EXPECT_EQ(seen.text, "line one\nline two");
    EXPECT_EQ(seen.owner, dialogHandle);
    EXPECT_EQ(seen.parent, dialogHandle);
    EXPECT_FALSE(seen.ownerEnabled);
    EXPECT_EQ(seen.focusId, IDOK);
    EXPECT_EQ(ClassName(seen.focus), "");  // gone with the box
    EXPECT_FALSE(IsWindow(seen.box));
    EXPECT_EQ(focusAfter, dialogFocus);
    EXPECT_EQ(activeAfter, dialogHandle);
    EXPECT_TRUE(enabledAfter);
}

struct Dismissal {
    const char* name;
    UINT type;
    BoxAction action;
    int result;
};

void PrintTo(const Dismissal& d, std::ostream* os) { *os << d.name; }

void PostKey(HWND window, WPARAM key) { PostMessageA(window, WM_KEYDOWN, key, 0); }

const Dismissal DISMISSALS[] = {
    {"OkButton", MB_OK, [](HWND box) { SendMessageA(GetDlgItem(box, IDOK), BM_CLICK, 0, 0); }, IDOK},
    {"CommandOk", MB_OK, [](HWND box) { PostMessageA(box, WM_COMMAND, IDOK, 0); }, IDOK},
    {"CommandCancelOnOk", MB_OK, [](HWND box) { PostMessageA(box, WM_COMMAND, IDCANCEL, 0); }, IDCANCEL},
    {"CommandNoOnOk", MB_OK, [](HWND box) { PostMessageA(box, WM_COMMAND, IDNO, 0); }, IDNO},
    {"UnknownCommandIgnored", MB_OK,
     [](HWND box) {
         PostMessageA(box, WM_COMMAND, IDCONTINUE + 1, 0);
         PostMessageA(box, WM_COMMAND, IDYES, 0);
     },
     IDYES},
    {"CloseOnOk", MB_OK, [](HWND box) { PostMessageA(box, WM_CLOSE, 0, 0); }, IDCANCEL},
    {"CloseBoxOnOk", MB_OK, [](HWND box) { SendMessageA(box, WM_SYSCOMMAND, SC_CLOSE, 0); }, IDCANCEL},
    {"EnterOnOk", MB_OK, [](HWND box) { PostKey(box, VK_RETURN); }, IDOK},
    {"EscapeOnOk", MB_OK, [](HWND) { PostKey(GetFocus(), VK_ESCAPE); }, IDCANCEL},
    {"EscapeOnOkCancel", MB_OKCANCEL, [](HWND box) { PostKey(box, VK_ESCAPE); }, IDCANCEL},
    {"TabThenEnterOnOkCancel", MB_OKCANCEL, [](HWND box) { PostKey(box, VK_TAB); PostKey(box, VK_RETURN); }, IDCANCEL},
    {"SecondDefaultOnYesNo", MB_YESNO | MB_DEFBUTTON2, [](HWND box) { PostKey(box, VK_RETURN); }, IDNO},
    {"CloseOnYesNo", MB_YESNO, [](HWND box) { PostMessageA(box, WM_CLOSE, 0, 0); }, IDCANCEL},
};

class DismissalTest : public ::testing::TestWithParam<Dismissal> {};

// Each way of answering a box returns what the platform returns: the id of
// any answer's command, IDCANCEL for Esc and the close box, Cancel button
// or not.
TEST_P(DismissalTest, Returns)
{
    int result = 0;
    BoxSeen seen;
    RunTestDialog({[&](HWND dialog) { result = ShowBox(dialog, "question", "answer me", GetParam().type, &seen, GetParam().action); }});
    EXPECT_EQ(result, GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(Ways, DismissalTest, ::testing::ValuesIn(DISMISSALS),
                         CaseName());

// Without a caption the box is titled "Error"; without an owner it still
// runs its own loop.
TEST(MessageBoxTest, NoCaptionNoOwner)
{
    BoxSeen seen;
    EXPECT_EQ(ShowBox(nullptr, nullptr, nullptr, MB_OK, &seen, [](HWND box) { PostMessageA(box, WM_COMMAND, IDOK, 0); }),
              IDOK);
    EXPECT_EQ(seen.caption, "Error");
    EXPECT_EQ(seen.text, "");
    EXPECT_EQ(seen.owner, nullptr);
}

// A destroyed window's handle never names a live window again: the second
// of two message boxes in a row is another window, and the first one's
// handle stays dead while the second is up; so with dialogs run in a row.
TEST(HandleTest, NeverNamesALiveWindowAgain)
{
    static HWND firstBox, secondBox;
    static BOOL firstAliveDuringSecond;
    firstBox = secondBox = nullptr;
    firstAliveDuringSecond = TRUE;
    std::vector<HWND> dialogs;
    for (int k = 0; k < 3; ++k) {
        RunTestDialog({[&](HWND dialog) {
            dialogs.push_back(dialog);
            BoxSeen seen;
            ShowBox(dialog, "one", "first box", MB_OK, &seen, [](HWND box) {
                firstBox = box;
                PostMessageA(box, WM_COMMAND, IDOK, 0);
            });
            ShowBox(dialog, "two", "second box", MB_OK, &seen, [](HWND box) {
                secondBox = box;
                firstAliveDuringSecond = IsWindow(firstBox);
                PostMessageA(box, WM_COMMAND, IDOK, 0);
            });
        }});
        ASSERT_NE(firstBox, nullptr);
        ASSERT_NE(secondBox, nullptr);
        EXPECT_NE(secondBox, firstBox);
        EXPECT_FALSE(firstAliveDuringSecond);
    }
    for (size_t k = 0; k < dialogs.size(); ++k) {
        EXPECT_FALSE(IsWindow(dialogs[k])) << k;
        for (size_t j = 0; j < k; ++j) EXPECT_NE(dialogs[k], dialogs[j]) << j << " and " << k;
    }
}

// EndDialog enables the owner at once, before the box's loop unwinds; so
// does it for a dialog run from a dialog.
TEST(MessageBoxTest, OwnerEnabledWhenEndDialogReturns)
{
    static HWND boxOwner;
    static BOOL enabledWhileUp, enabledAfterEndDialog;
    BOOL innerOwnerAfterEndDialog = FALSE;
    enabledWhileUp = enabledAfterEndDialog = TRUE;
    RunTestDialog({[&](HWND dialog) {
        boxOwner = dialog;
        BoxSeen seen;
        ShowBox(dialog, "text", "owned box", MB_OK, &seen, [](HWND box) {
            enabledWhileUp = IsWindowEnabled(boxOwner);
            EndDialog(box, IDOK);
            enabledAfterEndDialog = IsWindowEnabled(boxOwner);
        });
        RunOptions inner;
        inner.owner = dialog;
        RunDialogSteps(StandardTemplate(Dialog{}), {[&](HWND innerDialog) {
                           EndDialog(innerDialog, 1);
                           innerOwnerAfterEndDialog = IsWindowEnabled(dialog);
                       }},
                       nullptr, inner);
    }});
    EXPECT_FALSE(enabledWhileUp);
    EXPECT_TRUE(enabledAfterEndDialog);
    EXPECT_TRUE(innerOwnerAfterEndDialog);
}

// ---- keys ------------------------------------------------------------------------------------

// Tab moves through the tab stops in order and wraps; into an edit it
// selects the text.
TEST(KeyTest, TabOrder)
{
    std::vector<int> order;
    LRESULT selection = 0;
    RunTestDialog({[](HWND dialog) { SetWindowTextA(GetDlgItem(dialog, ID_EDIT), "some text"); },
         [](HWND dialog) { PostKey(dialog, VK_TAB); },
         [&](HWND dialog) {
             order.push_back(GetDlgCtrlID(GetFocus()));
             selection = SendMessageA(GetDlgItem(dialog, ID_EDIT), EM_GETSEL, 0, 0);
             PostKey(GetFocus(), VK_TAB);  // to the edit, which passes it on
         },
         [&](HWND dialog) { order.push_back(GetDlgCtrlID(GetFocus())); PostKey(dialog, VK_TAB); },
         [&](HWND dialog) { order.push_back(GetDlgCtrlID(GetFocus())); PostKey(dialog, VK_TAB); },
         [&](HWND) { order.push_back(GetDlgCtrlID(GetFocus())); }});
    EXPECT_EQ(order, (std::vector<int>{ID_EDIT, IDCANCEL, ID_LINE, ID_BUTTON}));
    EXPECT_EQ(selection, MAKELONG(0, 9));
}

constexpr UINT CLOSE = 0x10000 | WM_CLOSE;

// What the dialog procedure saw: WM_CLOSE, or a click command with the id
// of the control its lParam named (0 for none).
struct Answer {
    UINT what;  // a command's wParam, or CLOSE
    int from;
    bool operator==(const Answer& o) const { return what == o.what && from == o.from; }
};

void PrintTo(const Answer& a, std::ostream* os) { *os << "{" << a.what << " from " << a.from << "}"; }

// Hooks the dialog so that, while *recording is set, each button command it
// gets lands in *answers, and with closes each WM_CLOSE as CLOSE.
void RecordAnswers(RunOptions* options, std::vector<Answer>* answers, const bool* recording, bool closes = false)
{
    options->hook = [=](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> INT_PTR {
        if (!*recording) return 0;
        if (closes && message == WM_CLOSE) answers->push_back({CLOSE, 0});
        if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
            answers->push_back({static_cast<UINT>(wParam), GetDlgCtrlID(reinterpret_cast<HWND>(lParam))});
        }
        return 0;
    };
}

struct KeyCase {
    const char* name;
    int focusId;  // 0: leave the start-up focus
    bool toFocus; // post to the focused control, else to the dialog
    std::vector<WPARAM> keys;
    std::vector<Answer> answers;
    const char* editAfter;
    int focusAfter;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class KeyMessageTest : public ::testing::TestWithParam<KeyCase> {};

// Keys posted to the dialog or a control take effect as the dialog manager
// gives them.
TEST_P(KeyMessageTest, Effects)
{
    std::vector<Answer> answers;
    bool recording = false;
    std::string edit;
    int focusAfter = -1;
    RunOptions options;
    RecordAnswers(&options, &answers, &recording, true);
    RunTestDialog({[](HWND dialog) {
             SetWindowTextA(GetDlgItem(dialog, ID_EDIT), "ab");
             if (GetParam().focusId != 0) SetFocus(GetDlgItem(dialog, GetParam().focusId));
         },
         [&](HWND dialog) {
             recording = true;
             HWND to = GetParam().toFocus ? GetFocus() : dialog;
             for (WPARAM key : GetParam().keys) {
                 PostMessageA(to, WM_KEYDOWN, key, 0);
                 if (key == VK_SPACE) PostMessageA(to, WM_KEYUP, VK_SPACE, 0);
             }
         },
         [](HWND) {},
         [&](HWND dialog) {
             recording = false;
             edit = WindowText(GetDlgItem(dialog, ID_EDIT));
             focusAfter = GetDlgCtrlID(GetFocus());
         }},
        nullptr, options);
    EXPECT_EQ(answers, GetParam().answers);
    EXPECT_EQ(edit, GetParam().editAfter);
    EXPECT_EQ(focusAfter, GetParam().focusAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyMessageTest,
    ::testing::Values(
        KeyCase{"EscapeToDialog", 0, false, {VK_ESCAPE}, {{IDCANCEL, IDCANCEL}}, "ab", ID_BUTTON},
        KeyCase{"EscapeInMultilineEditCloses", ID_EDIT, true, {VK_ESCAPE}, {{CLOSE, 0}, {IDCANCEL, IDCANCEL}}, "ab", ID_EDIT},
        KeyCase{"EnterAtStartUpSendsIdOk", 0, false, {VK_RETURN}, {{IDOK, 0}}, "ab", ID_BUTTON},
        KeyCase{"EnterAfterSetFocusOnButtonSendsIdOk", IDCANCEL, false, {VK_RETURN}, {{IDOK, 0}}, "ab", IDCANCEL},
        KeyCase{"EnterWithEditFocusedSendsIdOk", ID_EDIT, false, {VK_RETURN}, {{IDOK, 0}}, "ab", ID_EDIT},
        KeyCase{"EnterInWantReturnEdit", ID_EDIT, true, {VK_RETURN}, {}, "\r\nab", ID_EDIT},
        KeyCase{"SpaceOnButton", IDCANCEL, true, {VK_SPACE}, {{IDCANCEL, IDCANCEL}}, "ab", IDCANCEL},
        KeyCase{"TabInMultilineEditMovesOn", ID_EDIT, true, {VK_TAB}, {}, "ab", IDCANCEL},
        KeyCase{"TabThenEnterPushesCancel", ID_EDIT, false, {VK_TAB, VK_RETURN}, {{IDCANCEL, IDCANCEL}}, "ab", IDCANCEL},
        KeyCase{"EnterInSingleLineEdit", ID_LINE, true, {VK_RETURN}, {{IDOK, 0}}, "ab", ID_LINE}),
    CaseName());

struct DefaultCase {
    const char* name;
    Step before;  // what moves the focus first
    Answer enter;  // what Enter then sends
};

void PrintTo(const DefaultCase& c, std::ostream* os) { *os << c.name; }

class DefaultButtonTest : public ::testing::TestWithParam<DefaultCase> {};

// Only keyboard navigation (Tab, WM_NEXTDLGCTL) makes a push button the
// default; one that got the focus by BM_CLICK or SetFocus leaves Enter to
// IDOK, and so does a click after navigation.
TEST_P(DefaultButtonTest, EnterAfterwards)
{
    std::vector<Answer> answers;
    bool recording = false;
    RunOptions options;
    RecordAnswers(&options, &answers, &recording);
    RunTestDialog({GetParam().before,
                   [&](HWND dialog) {
                       recording = true;
                       PostKey(dialog, VK_RETURN);
                   },
                   [&](HWND) { recording = false; }},
                  nullptr, options);
    EXPECT_EQ(answers, std::vector<Answer>{GetParam().enter});
}

void NextToCancel(HWND dialog)
{
    SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, IDCANCEL)), TRUE);
}

INSTANTIATE_TEST_SUITE_P(
    Moves, DefaultButtonTest,
    ::testing::Values(
        DefaultCase{"AfterBmClick", [](HWND d) { SendMessageA(GetDlgItem(d, ID_BUTTON), BM_CLICK, 0, 0); }, {IDOK, 0}},
        DefaultCase{"AfterSetFocus", [](HWND d) { SetFocus(GetDlgItem(d, IDCANCEL)); }, {IDOK, 0}},
        DefaultCase{"AfterNextDlgCtl", NextToCancel, {IDCANCEL, IDCANCEL}},
        DefaultCase{"AfterTabs",
                    [](HWND d) {
                        SendMessageA(d, WM_NEXTDLGCTL, 0, FALSE);  // to the edit
                        SendMessageA(d, WM_NEXTDLGCTL, 0, FALSE);  // to Cancel
                    },
                    {IDCANCEL, IDCANCEL}},
        DefaultCase{"AfterNextDlgCtlThenBmClick",
                    [](HWND d) {
                        NextToCancel(d);
                        SendMessageA(GetDlgItem(d, ID_BUTTON), BM_CLICK, 0, 0);
                    },
                    {IDOK, 0}}),
    CaseName());

// Three push buttons, a status bar and a multi-line edit, none starting a
// group: the arrow keys' one group.
Dialog ArrowDialog()
{
    const DWORD button = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    Dialog d;
    d.items = {
        {button, 5, 5, 50, 13, 101, BUTTON_ATOM, u"", u"one"},
        {button, 5, 20, 50, 13, 102, BUTTON_ATOM, u"", u"two"},
        {button, 5, 35, 50, 13, 103, BUTTON_ATOM, u"", u"three"},
        {WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, ID_STATUS, 0, u"msctls_statusbar32", u""},
        {WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | WS_VSCROLL | ES_MULTILINE, 60, 5, 100, 40, ID_EDIT,
         EDIT_ATOM, u"", u""},
    };
    return d;
}

struct ArrowCase {
    const char* name;
    std::vector<WPARAM> keys;
    std::vector<int> focus;  // after each key
    Answer enter;            // what Enter sends at the end
};

void PrintTo(const ArrowCase& c, std::ostream* os) { *os << c.name; }

class ArrowKeyTest : public ::testing::TestWithParam<ArrowCase> {};

// The arrow keys move the focus through the group in order, wrapping, the
// status bar included; an edit keeps them. A push button they reach becomes
// the default, as after Tab.
TEST_P(ArrowKeyTest, MoveThroughTheGroup)
{
    std::vector<int> focus;
    std::vector<Answer> answers;
    bool recording = false;
    RunOptions options;
    RecordAnswers(&options, &answers, &recording);
    std::vector<Step> steps;
    for (WPARAM key : GetParam().keys) {
        steps.push_back([key](HWND) { PostKey(GetFocus(), key); });
        steps.push_back([&](HWND) { focus.push_back(GetDlgCtrlID(GetFocus())); });
    }
    steps.push_back([&](HWND dialog) {
        recording = true;
        PostKey(dialog, VK_RETURN);
    });
    steps.push_back([&](HWND) { recording = false; });
    RunDialogSteps(StandardTemplate(ArrowDialog()), steps, nullptr, options);
    EXPECT_EQ(focus, GetParam().focus);
    EXPECT_EQ(answers, std::vector<Answer>{GetParam().enter});
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ArrowKeyTest,
    ::testing::Values(ArrowCase{"DownToTheSecond", {VK_DOWN}, {102}, {102, 102}},
                      ArrowCase{"RightToTheSecond", {VK_RIGHT}, {102}, {102, 102}},
                      ArrowCase{"DownToTheStatusBar", {VK_DOWN, VK_DOWN, VK_DOWN}, {102, 103, ID_STATUS}, {IDOK, 0}},
                      ArrowCase{"IntoTheEditWhichKeepsThem",
                                {VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN},
                                {102, 103, ID_STATUS, ID_EDIT, ID_EDIT},
                                {IDOK, 0}},
                      ArrowCase{"UpWrapsToTheEdit", {VK_UP}, {ID_EDIT}, {IDOK, 0}},
                      ArrowCase{"DownThenUpBack", {VK_DOWN, VK_DOWN, VK_UP}, {102, 103, 102}, {102, 102}},
                      ArrowCase{"LeftFromTheSecond", {VK_DOWN, VK_LEFT}, {102, 101}, {101, 101}}),
    CaseName());

// A lone key-down pushes a button without clicking it; BM_CLICK moves the
// focus to the button and clicks it.
TEST(KeyTest, PushedStateAndClick)
{
    std::vector<Seen> log;
    LRESULT pushed = 0, released = 0;
    int focusAfterClick = 0;
    HWND button = nullptr;
    RunTestDialog({[&](HWND dialog) {
             button = GetDlgItem(dialog, ID_BUTTON);
             PostMessageA(button, WM_KEYDOWN, VK_SPACE, 0);
         },
         [&](HWND dialog) {
             pushed = SendMessageA(button, BM_GETSTATE, 0, 0);
             SendMessageA(button, WM_KEYUP, VK_SPACE, 0);
             released = SendMessageA(button, BM_GETSTATE, 0, 0);
             SetFocus(GetDlgItem(dialog, ID_EDIT));
             SendMessageA(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
             focusAfterClick = GetDlgCtrlID(GetFocus());
         }},
        &log);
    EXPECT_TRUE(pushed & BST_PUSHED);
    EXPECT_FALSE(released & BST_PUSHED);
    EXPECT_EQ(focusAfterClick, IDCANCEL);
    std::vector<WORD> ids;
    for (const Seen& s : Only(log, WM_COMMAND)) {
        if (HIWORD(s.wParam) == BN_CLICKED) ids.push_back(LOWORD(s.wParam));
    }
    EXPECT_EQ(ids, (std::vector<WORD>{ID_BUTTON, IDCANCEL}));
    // The edit saw the focus come and go.
    EXPECT_EQ(CodesFrom(log, ID_EDIT), (std::vector<WORD>{EN_SETFOCUS, EN_KILLFOCUS}));
}

// ---- painting --------------------------------------------------------------------------------

struct EdgeCase {
    const char* name;
    UINT edge;
    int outerTopLeft, outerBottomRight, innerTopLeft, innerBottomRight;  // COLOR_ indices
};

void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }

class EdgeTest : public ::testing::TestWithParam<EdgeCase> {};

// DrawEdge in WM_PAINT draws each ring in the platform's colours, the bottom
// and right lines owning the far corners, and leaves the middle alone.
TEST_P(EdgeTest, RingsAndCorners)
{
    const RECT box = {20, 20, 60, 50};
    RECT adjusted = {};
    BOOL afterEndPaint = FALSE;
    RunOptions options;
    options.hook = [&](HWND dialog, UINT message, WPARAM, LPARAM) -> INT_PTR {
        if (message != WM_PAINT) return 0;
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(dialog, &ps);
        RECT r = box;
        DrawEdge(dc, &r, GetParam().edge, BF_RECT);
        RECT second = {70, 20, 110, 50};
        DrawEdge(dc, &second, GetParam().edge, BF_TOP | BF_ADJUST);
        adjusted = second;
        EndPaint(dialog, &ps);
        RECT r2 = box;
        afterEndPaint = DrawEdge(ps.hdc, &r2, GetParam().edge, BF_RECT);
        return TRUE;
    };
    std::vector<COLORREF> got;
    COLORREF middle = 0, face = 0, belowTop = 0;
    RunDialogSteps(StandardTemplate(Dialog{}), {[&](HWND dialog) {  // no controls to cover the edges
             UpdateWindow(dialog);
             HDC dc = GetDC(dialog);
             const LONG l = box.left, t = box.top, r = box.right, b = box.bottom;
             const POINT points[] = {{l, t}, {r - 1, b - 1}, {l + 1, t + 1}, {r - 2, b - 2},
                                     {r - 1, t}, {l, b - 1}, {r - 2, t + 1}, {l + 1, b - 2}};
             for (const POINT& p : points) got.push_back(GetPixel(dc, p.x, p.y));
             middle = GetPixel(dc, l + 5, t + 5);
             belowTop = GetPixel(dc, 70, 23);
             face = GetSysColor(COLOR_BTNFACE);
             ReleaseDC(dialog, dc);
         }},
         nullptr, options);
    const EdgeCase& c = GetParam();
    const std::vector<COLORREF> want = {GetSysColor(c.outerTopLeft),    GetSysColor(c.outerBottomRight),
                                        GetSysColor(c.innerTopLeft),    GetSysColor(c.innerBottomRight),
                                        GetSysColor(c.outerBottomRight), GetSysColor(c.outerBottomRight),
                                        GetSysColor(c.innerBottomRight), GetSysColor(c.innerBottomRight)};
    EXPECT_EQ(got, want);
    EXPECT_EQ(middle, face);
    EXPECT_EQ(belowTop, face) << "BF_TOP draws the top lines only";
    EXPECT_EQ(adjusted.top, 22) << "BF_ADJUST moves the top in by both rings";
    EXPECT_EQ(adjusted.left, 70);
    EXPECT_EQ(afterEndPaint, TRUE) << "the platform reports nothing for a DC that is gone";
}

INSTANTIATE_TEST_SUITE_P(
    Edges, EdgeTest,
    ::testing::Values(EdgeCase{"Etched", EDGE_ETCHED, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW},
                      EdgeCase{"Raised", EDGE_RAISED, COLOR_3DLIGHT, COLOR_3DDKSHADOW, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW},
                      EdgeCase{"Sunken", EDGE_SUNKEN, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW, COLOR_3DLIGHT},
                      EdgeCase{"Bump", EDGE_BUMP, COLOR_3DLIGHT, COLOR_3DDKSHADOW, COLOR_3DDKSHADOW, COLOR_3DLIGHT}),
    CaseName());

// The information icon is one handle for every call, and WM_SETICON gives
// back the icon it replaces.
TEST(IconTest, OneHandleAndReplacement)
{
    HICON info = LoadIconA(nullptr, IDI_INFORMATION);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(LoadIconA(nullptr, IDI_INFORMATION), info);
    EXPECT_NE(LoadIconA(nullptr, IDI_APPLICATION), info);
    EXPECT_EQ(LoadIconA(GetModuleHandleA(nullptr), IDI_INFORMATION), nullptr) << "the program has no icons";
    RunTestDialog({[&](HWND dialog) {
        EXPECT_EQ(SendMessageA(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(info)), 0);
        EXPECT_EQ(SendMessageA(dialog, WM_GETICON, ICON_BIG, 0), reinterpret_cast<LRESULT>(info));
        EXPECT_EQ(SendMessageA(dialog, WM_SETICON, ICON_BIG, 0), reinterpret_cast<LRESULT>(info));
    }});
}

// ---- start-up and teardown ---------------------------------------------------------------------

// WM_INITDIALOG comes first, before the dialog shows or is active, with the
// first tab stop; WM_DESTROY comes last and leaves every handle stale.
TEST(LifecycleTest, InitShowDestroy)
{
    std::vector<Seen> log;
    HWND firstTabStop = nullptr, activeInInit = reinterpret_cast<HWND>(1), dialogHandle = nullptr;
    int firstId = 0;
    BOOL visibleInInit = TRUE;
    std::vector<HWND> children;
    RunOptions options;
    options.hook = [&](HWND dialog, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
        if (message == WM_INITDIALOG) {
            firstTabStop = reinterpret_cast<HWND>(wParam);
            firstId = GetDlgCtrlID(firstTabStop);
            activeInInit = GetActiveWindow();
            visibleInInit = IsWindowVisible(dialog);
        }
        return 0;
    };
    BOOL visible = FALSE;
    LONG style = 0;
    EXPECT_EQ(RunTestDialog({[&](HWND dialog) {
                      dialogHandle = dialog;
                      visible = IsWindowVisible(dialog);
                      style = GetWindowLongA(dialog, GWL_STYLE);
                      for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) children.push_back(c);
                      EXPECT_EQ(GetFocus(), firstTabStop);
                      EXPECT_EQ(GetActiveWindow(), dialog);
                  }},
                  &log, options),
              STEPS_DONE);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front().message, static_cast<UINT>(WM_INITDIALOG));
    EXPECT_EQ(log.back().message, static_cast<UINT>(WM_DESTROY));
    ASSERT_EQ(Only(log, WM_SHOWWINDOW).size(), 1u);
    EXPECT_EQ(Only(log, WM_SHOWWINDOW)[0].wParam, static_cast<WPARAM>(TRUE));
    EXPECT_EQ(firstId, ID_BUTTON);
    EXPECT_EQ(activeInInit, nullptr);
    EXPECT_FALSE(visibleInInit);
    EXPECT_TRUE(visible);
    EXPECT_TRUE(style & WS_VISIBLE);
    EXPECT_EQ(children.size(), 6u);
    for (HWND c : children) EXPECT_FALSE(IsWindow(c));
    EXPECT_FALSE(IsWindow(dialogHandle));
    EXPECT_EQ(GetActiveWindow(), nullptr);
    EXPECT_EQ(GetFocus(), nullptr);
}

// Returning FALSE from WM_INITDIALOG leaves the focus to the activation,
// which gives it to the first tab stop all the same; ending the dialog there
// means it never shows.
TEST(LifecycleTest, InitResultAndEndingEarly)
{
    HWND focus = reinterpret_cast<HWND>(1);
    RunOptions noFocus;
    noFocus.initResult = false;
    HWND first = nullptr;
    RunTestDialog({[&](HWND dialog) {
                      focus = GetFocus();
                      first = GetDlgItem(dialog, ID_BUTTON);
                  }},
                  nullptr, noFocus);
    EXPECT_EQ(focus, first);

    std::vector<Seen> log;
    RunOptions early;
    early.endInInit = true;
    EXPECT_EQ(RunTestDialog({}, &log, early), ENDED_IN_INIT);
    EXPECT_TRUE(Only(log, WM_SHOWWINDOW).empty());
    EXPECT_EQ(Only(log, WM_DESTROY).size(), 1u);
}

// Styles as the platform reports them: an overlapped dialog gains a caption,
// controls WS_EX_NOPARENTNOTIFY, a bordered edit WS_EX_CLIENTEDGE instead.
TEST(LifecycleTest, ReportedStyles)
{
    Dialog d = TestDialog();
    d.style = WS_SYSMENU | DS_SETFONT;
    EXPECT_EQ(RunDialogSteps(StandardTemplate(d), {[](HWND dialog) {
        const DWORD style = static_cast<DWORD>(GetWindowLongA(dialog, GWL_STYLE));
        EXPECT_EQ(style & (WS_CAPTION | WS_CLIPSIBLINGS | WS_VISIBLE), static_cast<DWORD>(WS_CAPTION | WS_CLIPSIBLINGS | WS_VISIBLE));
        EXPECT_TRUE(GetWindowLongA(dialog, GWL_EXSTYLE) & WS_EX_CONTROLPARENT);
        HWND edit = GetDlgItem(dialog, ID_EDIT);
        EXPECT_FALSE(GetWindowLongA(edit, GWL_STYLE) & WS_BORDER);
        EXPECT_TRUE(GetWindowLongA(edit, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
        EXPECT_TRUE(GetWindowLongA(edit, GWL_EXSTYLE) & WS_EX_NOPARENTNOTIFY);
        EXPECT_EQ(GetWindowLongA(edit, GWL_ID), ID_EDIT);
        EXPECT_EQ(ClassName(dialog), "#32770");
        EXPECT_EQ(ClassName(GetDlgItem(dialog, ID_STATUS)), "msctls_statusbar32");
        EXPECT_EQ(GetParent(edit), dialog);
        EXPECT_EQ(GetParent(dialog), nullptr) << "not a popup, no owner";
        // The edit's client area excludes its sunken edge and scroll bar.
        RECT client, window;
        GetClientRect(edit, &client);
        GetWindowRect(edit, &window);
        EXPECT_LT(client.right, window.right - window.left - 4);
        EXPECT_LT(client.bottom, window.bottom - window.top);
    }}), STEPS_DONE);
}

}  // namespace
