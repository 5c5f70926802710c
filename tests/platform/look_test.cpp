// What a person sees and does in the program's dialog, held to the platform:
// pasting, the edit's context menu, the fixed font's cell, the message box's
// layout and the focus cue. The same cases run under Wine, which gives the
// reference figures, and on our layer.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "case_name.h"
#include "dialog_driver.h"
#include "sorted_list.h"
#include "ui/dialog.h"

namespace {

constexpr int IDC_TEST_QUICKSORT = 101;
constexpr int IDC_TIME_QUICKSORT = 102;

// The dialog of the program itself, from its own template writer.
std::vector<BYTE> ProgramTemplate()
{
    std::vector<BYTE> block(TEMPLATE_BLOCK_SIZE, 0);
    block.resize(static_cast<size_t>(WriteDialogTemplate(block.data())));
    return block;
}

INT_PTR RunProgramDialog(const std::vector<Step>& steps, std::vector<Seen>* log = nullptr)
{
    return RunDialogSteps(ProgramTemplate(), steps, log);
}

HWND Pane(HWND dialog)
{
    HWND pane = GetDlgItem(dialog, IDC_OUTPUT);
    EXPECT_NE(pane, nullptr);
    return pane;
}

// Text on the clipboard, or nothing at all.
void SetClipboardText(const char* text)
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_TRUE(EmptyClipboard());
    if (text != nullptr) {
        const size_t size = std::strlen(text) + 1;
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
        ASSERT_NE(block, nullptr);
        std::memcpy(GlobalLock(block), text, size);
        GlobalUnlock(block);
        EXPECT_NE(SetClipboardData(CF_TEXT, block), nullptr);  // the system's block now
    }
    EXPECT_TRUE(CloseClipboard());
}

// Commands that reached the dialog, by their whole word parameter.
std::vector<WPARAM> Commands(const std::vector<Seen>& log)
{
    std::vector<WPARAM> commands;
    for (const Seen& seen : Only(log, WM_COMMAND)) {
        if (seen.lParam == 0) commands.push_back(seen.wParam);  // not a control's notification
    }
    return commands;
}

// ---- paste -----------------------------------------------------------------------------

struct PasteCase {
    const char* name;
    const char* clipboard;  // nullptr: nothing on it
    const char* after;
};

void PrintTo(const PasteCase& c, std::ostream* out) { *out << c.name; }

const PasteCase PASTES[] = {
    {"EmptyClipboard", nullptr, "abc"},
    {"Text", "xyz", "abcxyz"},
};

class PasteTest : public ::testing::TestWithParam<PasteCase> {
protected:
    void TearDown() override { SetClipboardText(nullptr); }
};

// WM_PASTE, which Ctrl+V and Shift+Insert also come to, inserts the
// clipboard's text at the caret; with nothing there it changes nothing.
TEST_P(PasteTest, AtTheCaret)
{
    std::string after;
    RunProgramDialog({[&](HWND dialog) {
        HWND pane = Pane(dialog);
        SetWindowTextA(pane, "abc");
        SendMessageA(pane, EM_SETSEL, 3, 3);
        SetClipboardText(GetParam().clipboard);
        SendMessageA(pane, WM_PASTE, 0, 0);
        after = WindowText(pane);
    }});
    EXPECT_EQ(after, GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Clipboards, PasteTest, ::testing::ValuesIn(PASTES),
                         CaseName());

// ---- the edit's context menu ------------------------------------------------------------

struct MenuCase {
    const char* name;
    std::vector<std::vector<WPARAM>> batches;  // keys posted inside the menu's loop, a batch a tick
};

void PrintTo(const MenuCase& c, std::ostream* out) { *out << c.name; }

const MenuCase MENUS[] = {
    {"Escape", {{VK_ESCAPE}}},
    {"TabThenEscape", {{VK_TAB}, {VK_ESCAPE}}},
    {"EnterWithNothingChosen", {{VK_RETURN}}},
};

constexpr UINT MENU_TICK_MS = 150;
constexpr int MENU_GIVE_UP_TICKS = 40;

// What the timer saw from inside the menu's loop.
struct MenuRun {
    const MenuCase* menuCase = nullptr;
    bool inMenu = false;     // between WM_CONTEXTMENU and its return
    size_t posted = 0;       // batches posted so far
    int ticksInMenu = 0;
    std::vector<HWND> focusSeen;
    int waits = 0;
};
MenuRun menuRun;

void PostKey(WPARAM vk)
{
    HWND focus = GetFocus();
    PostMessageA(focus, WM_KEYDOWN, vk, 1);
    PostMessageA(focus, WM_KEYUP, vk, static_cast<LPARAM>(0xC0000001u));
}

void CALLBACK MenuTick(HWND, UINT, UINT_PTR id, DWORD)
{
    if (!menuRun.inMenu) {
        KillTimer(nullptr, id);
        return;
    }
    ++menuRun.ticksInMenu;
    menuRun.focusSeen.push_back(GetFocus());
    const auto& batches = menuRun.menuCase->batches;
    if (menuRun.posted < batches.size()) {
        for (WPARAM vk : batches[menuRun.posted]) PostKey(vk);
        ++menuRun.posted;
    } else if (++menuRun.waits == MENU_GIVE_UP_TICKS) {
        ADD_FAILURE() << "the menu stayed open after its last key";
        PostKey(VK_ESCAPE);
    } else if (menuRun.waits > 2 * MENU_GIVE_UP_TICKS) {
        // Nothing closes it: the run cannot go on.
        std::fputs("look_test: the context menu never closed\n", stderr);
        std::_Exit(1);
    }
}

class ContextMenuTest : public ::testing::TestWithParam<MenuCase> {};

// Right-click menu open: its keys stay in its loop. Esc and Enter (nothing
// chosen) close only the menu; Tab leaves it open; none reaches the dialog,
// which goes on with the focus where it was.
TEST_P(ContextMenuTest, KeysGoToTheMenu)
{
    std::vector<Seen> log;
    bool aliveAfter = false;
    HWND pane = nullptr;
    HWND focusAfter = nullptr;
    const INT_PTR result = RunProgramDialog(
        {[&](HWND dialog) {
             pane = Pane(dialog);
             SetFocus(pane);
             RECT r{};
             GetWindowRect(pane, &r);
             menuRun = MenuRun{};
             menuRun.menuCase = &GetParam();
             menuRun.inMenu = true;
             const UINT_PTR timer = SetTimer(nullptr, 0, MENU_TICK_MS, MenuTick);
             SendMessageA(pane, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(pane), MAKELPARAM(r.left + 20, r.top + 10));
             menuRun.inMenu = false;
             KillTimer(nullptr, timer);
             aliveAfter = IsWindow(dialog) != FALSE;
             focusAfter = GetFocus();
         },
         [](HWND) {}},
        &log);
    EXPECT_EQ(result, STEPS_DONE) << "the dialog went on after the menu";
    EXPECT_TRUE(aliveAfter);
    EXPECT_EQ(menuRun.posted, GetParam().batches.size()) << "the keys went in while the menu was open";
    EXPECT_GE(menuRun.ticksInMenu, static_cast<int>(GetParam().batches.size()));
    for (HWND seen : menuRun.focusSeen) EXPECT_EQ(seen, pane) << "focus moved while the menu was open";
    EXPECT_EQ(focusAfter, pane);
    EXPECT_EQ(Commands(log), std::vector<WPARAM>{}) << "a key reached the dialog";
}

INSTANTIATE_TEST_SUITE_P(Keys, ContextMenuTest, ::testing::ValuesIn(MENUS),
                         CaseName());

// ---- the fixed font --------------------------------------------------------------------

// Under Wine at 96 DPI ANSI_FIXED_FONT's cell is 6 x 11 pixels, and the
// program's pane wraps the 134-character list into 3 lines.
constexpr int WINE_FIXED_WIDTH = 6;
constexpr int WINE_FIXED_LINE = 11;
constexpr int WINE_LIST_LINES = 3;

POINT PositionOf(HWND edit, int index)
{
    const LRESULT at = SendMessageA(edit, EM_POSFROMCHAR, static_cast<WPARAM>(index), 0);
    return POINT{static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at))};
}

// The pane with the stock fixed font: character width and line height as
// its own layout places the list, and the lines the list takes.
TEST(FixedFontTest, CellAndWrapOfTheList)
{
    int lines = 0, secondLine = 0;
    POINT first{}, lastOfFirst{}, startOfSecond{};
    RunProgramDialog({[&](HWND dialog) {
        HWND pane = Pane(dialog);
        SendMessageA(pane, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(ANSI_FIXED_FONT)), TRUE);
        SetWindowTextA(pane, SortedListText().c_str());
        lines = static_cast<int>(SendMessageA(pane, EM_GETLINECOUNT, 0, 0));
        secondLine = static_cast<int>(SendMessageA(pane, EM_LINEINDEX, 1, 0));
        first = PositionOf(pane, 0);
        lastOfFirst = PositionOf(pane, secondLine - 1);
        startOfSecond = PositionOf(pane, secondLine);
    }});
    EXPECT_EQ(lines, WINE_LIST_LINES);
    ASSERT_GT(secondLine, 1);
    const double width = static_cast<double>(lastOfFirst.x - first.x) / (secondLine - 1);
    EXPECT_NEAR(width, WINE_FIXED_WIDTH, 1.0) << secondLine << " characters on the first line";
    EXPECT_EQ(lastOfFirst.y, first.y);
    EXPECT_EQ(startOfSecond.x, first.x);
    EXPECT_NEAR(startOfSecond.y - first.y, WINE_FIXED_LINE, 1);
}

// ---- the message box -------------------------------------------------------------------

struct BoxCase {
    const char* name;
    const char* text;
    const char* caption;
    int wineWidth, wineHeight;  // its window under Wine
};

void PrintTo(const BoxCase& c, std::ostream* out) { *out << c.name; }

// Wine's OK button in a message box.
constexpr int WINE_OK_WIDTH = 52;
constexpr int WINE_OK_HEIGHT = 26;

const BoxCase BOXES[] = {
    {"OneDigit", "0", "qisort", 106, 88},
    {"Milliseconds", "1234", "qisort", 106, 88},
    {"QuicksortCaption", "98765", "quicksort", 106, 88},
    {"LongCaption", "7", "A rather long caption for a small box", 106, 88},
    {"ElevenDigits", "00000000000", "qisort", 111, 88},
    {"TwentyDigits", "00000000000000000000", "qisort", 174, 88},
    {"TwoLines", "first line\nsecond line", "qisort", 106, 101},
};

// What the timer found of the box.
struct BoxSeen {
    const char* caption = nullptr;
    bool found = false;
    RECT box{}, ok{}, text{};
    HWND focus = nullptr, okButton = nullptr;
};
BoxSeen boxSeen;

void CALLBACK MeasureBox(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND box = FindWindowA(nullptr, boxSeen.caption);
    if (box == nullptr || !IsWindowVisible(box)) return;
    KillTimer(nullptr, id);
    boxSeen.found = true;
    GetWindowRect(box, &boxSeen.box);
    boxSeen.okButton = GetDlgItem(box, IDOK);
    GetWindowRect(boxSeen.okButton, &boxSeen.ok);
    GetWindowRect(GetDlgItem(box, 0xFFFF), &boxSeen.text);
    boxSeen.focus = GetFocus();
    PostMessageA(box, WM_COMMAND, IDOK, 0);
}

class MessageBoxTest : public ::testing::TestWithParam<BoxCase> {};

// Sized from its text like Wine's (within 4 px), the OK button Wine's size,
// centred under the text (within 4 px), and holding the focus.
TEST_P(MessageBoxTest, LaidOutLikeWine)
{
    const BoxCase& c = GetParam();
    RunProgramDialog({[&](HWND dialog) {
        boxSeen = BoxSeen{};
        boxSeen.caption = c.caption;
        const UINT_PTR timer = SetTimer(nullptr, 0, 50, MeasureBox);
        MessageBoxA(dialog, c.text, c.caption, MB_OK);
        KillTimer(nullptr, timer);
    }});
    ASSERT_TRUE(boxSeen.found);
    const RECT& box = boxSeen.box;
    const RECT& ok = boxSeen.ok;
    EXPECT_NEAR(box.right - box.left, c.wineWidth, 4);
    EXPECT_NEAR(box.bottom - box.top, c.wineHeight, 4);
    EXPECT_NEAR(ok.right - ok.left, WINE_OK_WIDTH, 4);
    EXPECT_NEAR(ok.bottom - ok.top, WINE_OK_HEIGHT, 4);
    // Wine puts it 3 px right of the middle.
    EXPECT_NEAR((ok.left + ok.right) / 2.0, (box.left + box.right) / 2.0, 4.0) << "OK centred";
    EXPECT_GE(ok.top, boxSeen.text.bottom) << "OK under the text";
    EXPECT_LT(boxSeen.text.left - box.left, (box.right - box.left) / 4) << "text from the left";
    EXPECT_EQ(boxSeen.focus, boxSeen.okButton);
}

INSTANTIATE_TEST_SUITE_P(Texts, MessageBoxTest, ::testing::ValuesIn(BOXES),
                         CaseName());

// ---- the focus cue ---------------------------------------------------------------------

bool Dark(COLORREF pixel)
{
    return (GetRValue(pixel) + GetGValue(pixel) + GetBValue(pixel)) / 3 < 100;
}

// A dotted line: along a row near the top and one near the bottom, every
// other pixel dark with light ones between, across most of the button.
bool HasDottedRectangle(HWND button)
{
    RECT client{};
    GetClientRect(button, &client);
    HDC dc = GetDC(button);
    auto dotted = [&](int y) {
        int alternations = 0;
        for (int x = 4; x + 1 < client.right - 4; ++x) {
            if (Dark(GetPixel(dc, x, y)) != Dark(GetPixel(dc, x + 1, y))) ++alternations;
        }
        return alternations >= (client.right - 9) * 8 / 10;
    };
    bool top = false, bottom = false;
    for (int inset = 1; inset <= 4; ++inset) {
        top = top || dotted(inset);
        bottom = bottom || dotted(client.bottom - 1 - inset);
    }
    ReleaseDC(button, dc);
    return top && bottom;
}

// The focused button shows the dotted rectangle from the start, and after
// Tab the next one does instead.
TEST(FocusCueTest, OnTheFocusedButton)
{
    int focusAtStart = 0, focusAfterTab = 0;
    bool firstAtStart = false, secondAtStart = true, firstAfterTab = true, secondAfterTab = false;
    RunProgramDialog({[&](HWND dialog) {
                          focusAtStart = GetDlgCtrlID(GetFocus());
                          firstAtStart = HasDottedRectangle(GetDlgItem(dialog, IDC_TEST_QUICKSORT));
                          secondAtStart = HasDottedRectangle(GetDlgItem(dialog, IDC_TIME_QUICKSORT));
                          PostKey(VK_TAB);
                      },
                      [&](HWND dialog) {
                          focusAfterTab = GetDlgCtrlID(GetFocus());
                          firstAfterTab = HasDottedRectangle(GetDlgItem(dialog, IDC_TEST_QUICKSORT));
                          secondAfterTab = HasDottedRectangle(GetDlgItem(dialog, IDC_TIME_QUICKSORT));
                      }});
    EXPECT_EQ(focusAtStart, IDC_TEST_QUICKSORT);
    EXPECT_TRUE(firstAtStart);
    EXPECT_FALSE(secondAtStart);
    EXPECT_EQ(focusAfterTab, IDC_TIME_QUICKSORT);
    EXPECT_FALSE(firstAfterTab);
    EXPECT_TRUE(secondAfterTab);
}

}  // namespace
