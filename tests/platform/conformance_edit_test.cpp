// The edit control's declared messages held to the platform: how line
// breaks of every kind count in lines, line starts and lengths.
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "case_name.h"
#include "dialog_driver.h"

namespace {

constexpr int ID_EDIT = 12;

// A multi-line edit wide enough that none of the texts below wraps.
Dialog EditDialog()
{
    Dialog d;
    d.cx = 300;
    d.items = {
        {WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_MULTILINE | ES_AUTOHSCROLL | ES_WANTRETURN, 5, 5, 280,
         80, ID_EDIT, EDIT_ATOM, u"", u""},
    };
    return d;
}

struct Breaks {
    const char* name;
    const char* text;
    std::vector<int> starts;   // EM_LINEINDEX of each line
    std::vector<int> lengths;  // EM_LINELENGTH at each line's start
};

// CR LF is a break of two characters, the CR CR LF the edit writes for a
// wrapped line one of three, a bare LF one of one; a bare CR is a character
// of its line like any other.
const Breaks BREAKS[] = {
    {"CrLf", "one\r\ntwo\r\nthree", {0, 5, 10}, {3, 3, 5}},
    {"BareLf", "one\ntwo\nthree", {0, 4, 8}, {3, 3, 5}},
    {"BareCr", "one\rtwo\rthree", {0}, {13}},
    {"CrCrLf", "one\r\r\ntwo", {0, 6}, {3, 3}},
    {"Mixed", "a\r\nb\nc\rd", {0, 3, 5}, {1, 1, 3}},
    {"TrailingCrLf", "end\r\n", {0, 5}, {3, 0}},
    {"EmptyLines", "\r\n\r\n", {0, 2, 4}, {0, 0, 0}},
    {"LfLf", "\n\n", {0, 1, 2}, {0, 0, 0}},
};

void PrintTo(const Breaks& breaks, std::ostream* out)
{
    *out << breaks.name;
}

class LineBreakTest : public ::testing::TestWithParam<Breaks> {};

// The text comes back as given; the line count, each line's start and
// length are the platform's, and the text's length counts every byte.
TEST_P(LineBreakTest, LinesStartsAndLengths)
{
    const Breaks& breaks = GetParam();
    RunDialogSteps(StandardTemplate(EditDialog()), {[&breaks](HWND dialog) {
        HWND edit = GetDlgItem(dialog, ID_EDIT);
        ASSERT_TRUE(SetWindowTextA(edit, breaks.text));
        EXPECT_EQ(WindowText(edit), breaks.text);
        const int length = static_cast<int>(std::string(breaks.text).size());
        EXPECT_EQ(GetWindowTextLengthA(edit), length);
        const int lines = static_cast<int>(breaks.starts.size());
        std::string seen = "starts";
        for (int line = 0; line <= lines; ++line) {
            seen += " " + std::to_string(SendMessageA(edit, EM_LINEINDEX, static_cast<WPARAM>(line), 0));
        }
        seen += " lengths";
        for (int line = 0; line < lines; ++line) {
            const LRESULT start = SendMessageA(edit, EM_LINEINDEX, static_cast<WPARAM>(line), 0);
            seen += " " + std::to_string(SendMessageA(edit, EM_LINELENGTH, static_cast<WPARAM>(start), 0));
        }
        seen += " count " + std::to_string(SendMessageA(edit, EM_GETLINECOUNT, 0, 0));
        SendMessageA(edit, EM_SETSEL, 0, -1);
        DWORD end = 0;
        SendMessageA(edit, EM_GETSEL, 0, reinterpret_cast<LPARAM>(&end));
        seen += " end " + std::to_string(end);
        std::string want = "starts";
        for (int start : breaks.starts) want += " " + std::to_string(start);
        want += " -1 lengths";
        for (int len : breaks.lengths) want += " " + std::to_string(len);
        want += " count " + std::to_string(lines) + " end " + std::to_string(length);
        EXPECT_EQ(seen, want);
    }});
}

INSTANTIATE_TEST_SUITE_P(Texts, LineBreakTest, ::testing::ValuesIn(BREAKS),
                         CaseName());

// The caret's line (EM_LINEINDEX -1) and a line past the last (-1); the
// caret line's length, or what a selection leaves of its lines; a
// character index past the text has no position (EM_POSFROMCHAR -1), the
// first character sits inside the client area's top left.
TEST(EditLineTest, CaretLineAndPositions)
{
    RunDialogSteps(StandardTemplate(EditDialog()), {[](HWND dialog) {
        HWND edit = GetDlgItem(dialog, ID_EDIT);
        SetWindowTextA(edit, "one\r\ntwo\r\nthree");
        SendMessageA(edit, EM_SETSEL, 7, 7);
        EXPECT_EQ(SendMessageA(edit, EM_LINEINDEX, static_cast<WPARAM>(-1), 0), 5);
        EXPECT_EQ(SendMessageA(edit, EM_LINELENGTH, static_cast<WPARAM>(-1), 0), 3) << "no selection: the caret's line";
        SendMessageA(edit, EM_SETSEL, 1, 7);  // "ne", the break and "tw": "o" and "o" stay
        EXPECT_EQ(SendMessageA(edit, EM_LINELENGTH, static_cast<WPARAM>(-1), 0), 2);
        EXPECT_EQ(SendMessageA(edit, EM_LINEINDEX, 3, 0), -1);
        EXPECT_EQ(SendMessageA(edit, EM_POSFROMCHAR, 15, 0), -1);
        const LRESULT first = SendMessageA(edit, EM_POSFROMCHAR, 0, 0);
        RECT client{};
        GetClientRect(edit, &client);
        EXPECT_GE(static_cast<short>(LOWORD(first)), 0);
        EXPECT_LT(static_cast<short>(LOWORD(first)), client.right / 4);
        EXPECT_GE(static_cast<short>(HIWORD(first)), 0);
        EXPECT_LT(static_cast<short>(HIWORD(first)), client.bottom / 4);
        const LRESULT second = SendMessageA(edit, EM_POSFROMCHAR, 5, 0);
        EXPECT_EQ(LOWORD(second), LOWORD(first)) << "a line's start is at the same x";
        EXPECT_GT(HIWORD(second), HIWORD(first)) << "the next line is lower";
    }});
}

// A selection past 65,535 still comes back whole through the pointers.
TEST(EditSelectionTest, FarPositionsThroughThePointers)
{
    RunDialogSteps(StandardTemplate(EditDialog()), {[](HWND dialog) {
        HWND edit = GetDlgItem(dialog, ID_EDIT);
        SetWindowTextA(edit, std::string(70000, 'x').c_str());
        SendMessageA(edit, EM_SETSEL, 3, 69999);
        DWORD start = 0, end = 0;
        SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(start, 3u);
        EXPECT_EQ(end, 69999u);
    }});
}

// Past 65,535 the answer itself is -1, as documented, since the two words
// cannot hold the positions.
TEST(EditSelectionTest, FarPositionsAnswerMinusOne)
{
#if defined(_WIN32)
    GTEST_SKIP() << "Wine answers the positions cut to 16 bits; the layer follows the documentation";
#endif
    RunDialogSteps(StandardTemplate(EditDialog()), {[](HWND dialog) {
        HWND edit = GetDlgItem(dialog, ID_EDIT);
        SetWindowTextA(edit, std::string(70000, 'x').c_str());
        SendMessageA(edit, EM_SETSEL, 3, 69999);
        EXPECT_EQ(SendMessageA(edit, EM_GETSEL, 0, 0), -1);
        SendMessageA(edit, EM_SETSEL, 3, 60000);
        EXPECT_EQ(static_cast<DWORD>(SendMessageA(edit, EM_GETSEL, 0, 0)), static_cast<DWORD>(MAKELONG(3, 60000)))
            << "below it, both words";
    }});
}

// The output pane's style: a bordered multi-line edit with a vertical
// scroll bar, as the program's template has it.
constexpr DWORD PANE_STYLE = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP | ES_WANTRETURN | ES_MULTILINE;

// A bordered edit's frame is the platform's sunken client edge, two pixels
// all round, and its scroll bar the platform's 17 pixels; in the pane's
// fixed font the first character sits where the platform puts it.
TEST(EditFrameTest, ClientEdgeScrollBarAndFirstCharacter)
{
    Dialog d;
    d.items = {{PANE_STYLE, 5, 5, 150, 60, ID_EDIT, EDIT_ATOM, u"", u""}};
    RunDialogSteps(StandardTemplate(d), {[](HWND dialog) {
        HWND edit = GetDlgItem(dialog, ID_EDIT);
        SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(ANSI_FIXED_FONT)), TRUE);
        SetWindowTextA(edit, "1.2.3.");
        RECT window{}, client{};
        GetWindowRect(edit, &window);
        GetClientRect(edit, &client);
        POINT origin = {0, 0};
        ClientToScreen(edit, &origin);
        EXPECT_EQ(origin.x - window.left, 2) << "left edge";
        EXPECT_EQ(origin.y - window.top, 2) << "top edge";
        EXPECT_EQ(window.right - window.left - client.right, 2 + 17 + 2) << "edges and the scroll bar";
        EXPECT_EQ(window.bottom - window.top - client.bottom, 2 + 2) << "edges";
        const LRESULT first = SendMessageA(edit, EM_POSFROMCHAR, 0, 0);
        EXPECT_EQ(static_cast<short>(LOWORD(first)), 4) << "x of the first character";
        EXPECT_EQ(static_cast<short>(HIWORD(first)), 1) << "y of the first character";
    }});
}

// Asked WM_NCCALCSIZE with its window rectangle, an edit answers its client
// rectangle there: inside the frame, and the scroll bar when it has one.
TEST(EditFrameTest, NonClientAnswerIsTheClientRect)
{
    constexpr int ID_LINE = ID_EDIT + 1;
    Dialog d;
    d.items = {{PANE_STYLE, 5, 5, 150, 60, ID_EDIT, EDIT_ATOM, u"", u""},
               {WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 5, 70, 100, 12, ID_LINE, EDIT_ATOM, u"", u""}};
    RunDialogSteps(StandardTemplate(d), {[](HWND dialog) {
        for (int id : {ID_EDIT, ID_LINE}) {
            HWND edit = GetDlgItem(dialog, id);
            RECT rect{}, client{};
            GetWindowRect(edit, &rect);
            GetClientRect(edit, &client);
            POINT origin = {0, 0};
            ClientToScreen(edit, &origin);
            SendMessageA(edit, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&rect));
            EXPECT_EQ(rect.left, origin.x) << id;
            EXPECT_EQ(rect.top, origin.y) << id;
            EXPECT_EQ(rect.right, origin.x + client.right) << id;
            EXPECT_EQ(rect.bottom, origin.y + client.bottom) << id;
        }
    }});
}

// In the pane's fixed font a line without spaces takes as many characters
// as leave room for one more and a pixel before the right margin, whatever
// the edit's width: so the program's list wraps where Wine wraps it.
TEST(EditFrameTest, WrapPointAcrossWidths)
{
    for (short cx : {150, 151, 152, 153, 154, 155}) {
        Dialog d;
        d.items = {{PANE_STYLE, 5, 5, cx, 60, ID_EDIT, EDIT_ATOM, u"", u""}};
        RunDialogSteps(StandardTemplate(d), {[cx](HWND dialog) {
            HWND edit = GetDlgItem(dialog, ID_EDIT);
            SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(ANSI_FIXED_FONT)), TRUE);
            SetWindowTextA(edit, std::string(200, 'x').c_str());
            RECT client{};
            GetClientRect(edit, &client);
            const int left = static_cast<short>(LOWORD(SendMessageA(edit, EM_POSFROMCHAR, 0, 0)));
            const int width = static_cast<short>(LOWORD(SendMessageA(edit, EM_POSFROMCHAR, 1, 0))) - left;
            ASSERT_GT(width, 0);
            const int room = client.right - 2 * left - width - 1;
            EXPECT_EQ(SendMessageA(edit, EM_LINEINDEX, 1, 0), room / width)
                << "width " << cx << " units, client " << client.right << " px";
        }});
    }
}

}  // namespace
