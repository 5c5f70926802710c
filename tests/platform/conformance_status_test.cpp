// The status bar's declared messages held to the platform where the layer's
// own suite does not reach: parts never written, parts past the last, and
// the simple-mode part.
#include <cstring>
#include <functional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "case_name.h"
#include "dialog_driver.h"

namespace {

constexpr int ID_STATUS = 14;

Dialog StatusDialog()
{
    Dialog d;
    d.items = {
        {WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, ID_STATUS, 0, u"msctls_statusbar32", u""},
    };
    return d;
}

// The bar's class is there once InitCommonControls has been called.
void RunWithBar(const std::function<void(HWND bar)>& step)
{
    InitCommonControls();
    RunDialogSteps(StandardTemplate(StatusDialog()), {[&step](HWND dialog) {
        HWND bar = GetDlgItem(dialog, ID_STATUS);
        ASSERT_NE(bar, nullptr);
        const int edges[] = {60, 120, -1};
        ASSERT_TRUE(SendMessageA(bar, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(edges)));
        step(bar);
    }});
}

// What SB_GETTEXTA answers and writes: length and type packed, the text
// with its NUL, for a part that was written, one never written and one past
// the last.
struct PartRead {
    const char* name;
    WPARAM part;
    LRESULT answer;
    const char* buffer;  // what the buffer holds afterwards
};

const PartRead READS[] = {
    {"Written", 0, MAKELONG(5, SBT_POPOUT), "hello"},
    {"NeverWritten", 1, 0, "#######"},
    {"WrittenEmpty", 2, 0, ""},
    {"PastTheLast", 7, 0, "#######"},
};

void PrintTo(const PartRead& read, std::ostream* out)
{
    *out << read.name;
}

class StatusPartReadTest : public ::testing::TestWithParam<PartRead> {};

TEST_P(StatusPartReadTest, AnswerAndBuffer)
{
    const PartRead& read = GetParam();
    RunWithBar([&read](HWND bar) {
        ASSERT_TRUE(SendMessageA(bar, SB_SETTEXTA, 0 | SBT_POPOUT, reinterpret_cast<LPARAM>("hello")));
        ASSERT_TRUE(SendMessageA(bar, SB_SETTEXTA, 2, reinterpret_cast<LPARAM>("")));
        char buffer[16] = "#######";
        EXPECT_EQ(SendMessageA(bar, SB_GETTEXTA, read.part, reinterpret_cast<LPARAM>(buffer)), read.answer);
        EXPECT_STREQ(buffer, read.buffer);
        EXPECT_EQ(SendMessageA(bar, SB_GETTEXTLENGTHA, read.part, 0), read.answer);
    });
}

INSTANTIATE_TEST_SUITE_P(Parts, StatusPartReadTest, ::testing::ValuesIn(READS),
                         CaseName());

// Outside simple mode the simple part, SB_SIMPLEID, takes text but gives
// nothing back, and the bar's parts keep theirs.
TEST(StatusSimpleIdTest, TheSimplePart)
{
    RunWithBar([](HWND bar) {
        SendMessageA(bar, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>("part"));
        EXPECT_EQ(SendMessageA(bar, SB_SETTEXTA, SB_SIMPLEID, reinterpret_cast<LPARAM>("simple")), TRUE);
        char buffer[16] = "#######";
        EXPECT_EQ(SendMessageA(bar, SB_GETTEXTA, SB_SIMPLEID, reinterpret_cast<LPARAM>(buffer)), 0);
        EXPECT_STREQ(buffer, "#######");
        EXPECT_EQ(SendMessageA(bar, SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(buffer)), MAKELONG(4, 0));
        EXPECT_STREQ(buffer, "part");
        EXPECT_EQ(SendMessageA(bar, SB_GETPARTS, 0, 0), 3);
    });
}

}  // namespace
