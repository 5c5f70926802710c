// Declared messages and calls of the controls and window relations that no
// other suite holds: a button's pushed state and a click by mouse messages,
// WM_GETTEXT's copy and count, GetWindow's relations, mapped points and the
// life messages a dialog procedure sees.
#include <algorithm>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "case_name.h"
#include "dialog_driver.h"

namespace {

constexpr int ID_BUTTON = 11;
constexpr int ID_EDIT = 12;
constexpr int ID_STATIC = 13;

Dialog Controls()
{
    Dialog d;
    d.items = {
        {WS_CHILD | WS_VISIBLE | WS_TABSTOP, 5, 5, 50, 14, ID_BUTTON, BUTTON_ATOM, u"", u"Button"},
        {WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER, 60, 5, 100, 12, ID_EDIT, EDIT_ATOM, u"", u"abcdef"},
        {WS_CHILD | WS_VISIBLE, 5, 25, 50, 10, ID_STATIC, STATIC_ATOM, u"", u"Static"},
    };
    return d;
}

// BM_SETSTATE shows a button pushed or not without clicking it.
TEST(ButtonMessageTest, SetStatePushesWithoutClicking)
{
    std::vector<Seen> log;
    RunDialogSteps(StandardTemplate(Controls()), {[](HWND dialog) {
        HWND button = GetDlgItem(dialog, ID_BUTTON);
        SendMessageA(button, BM_SETSTATE, TRUE, 0);
        EXPECT_NE(SendMessageA(button, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
        SendMessageA(button, BM_SETSTATE, FALSE, 0);
        EXPECT_EQ(SendMessageA(button, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
    }}, &log);
    EXPECT_TRUE(Only(log, WM_COMMAND).empty()) << "no click";
}

// The left button pressed and released over a button clicks it, once; the
// press alone leaves it pushed.
TEST(ButtonMessageTest, MouseMessagesClick)
{
    std::vector<Seen> log;
    RunDialogSteps(StandardTemplate(Controls()), {[](HWND dialog) {
        HWND button = GetDlgItem(dialog, ID_BUTTON);
        RECT client{};
        GetClientRect(button, &client);
        const LPARAM middle = MAKELPARAM(client.right / 2, client.bottom / 2);
        PostMessageA(button, WM_LBUTTONDOWN, 0x0001 /* MK_LBUTTON */, middle);
    }, [](HWND dialog) {
        HWND button = GetDlgItem(dialog, ID_BUTTON);
        EXPECT_NE(SendMessageA(button, BM_GETSTATE, 0, 0) & BST_PUSHED, 0) << "pressed";
        RECT client{};
        GetClientRect(button, &client);
        PostMessageA(button, WM_LBUTTONUP, 0, MAKELPARAM(client.right / 2, client.bottom / 2));
    }, [](HWND dialog) {
        EXPECT_EQ(SendMessageA(GetDlgItem(dialog, ID_BUTTON), BM_GETSTATE, 0, 0) & BST_PUSHED, 0) << "released";
    }}, &log);
    const std::vector<Seen> commands = Only(log, WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wParam, MAKEWPARAM(ID_BUTTON, BN_CLICKED));
}

struct TextCopy {
    int id;
    int size;
    int answer;
    const char* copied;
};

// WM_GETTEXT copies at most size - 1 bytes and a NUL, answering how many it
// copied, for a button, an edit, a static and the dialog.
const TextCopy COPIES[] = {
    {ID_BUTTON, 64, 6, "Button"}, {ID_BUTTON, 4, 3, "But"}, {ID_EDIT, 64, 6, "abcdef"},
    {ID_EDIT, 2, 1, "a"},         {ID_STATIC, 64, 6, "Static"}, {0, 64, 10, "Layer test"},
    {0, 6, 5, "Layer"},
};

TEST(TextMessageTest, GetTextCopiesAndCounts)
{
    RunDialogSteps(StandardTemplate(Controls()), {[](HWND dialog) {
        for (const TextCopy& copy : COPIES) {
            HWND window = copy.id == 0 ? dialog : GetDlgItem(dialog, copy.id);
            char buffer[80];
            std::memset(buffer, '#', sizeof buffer);
            EXPECT_EQ(SendMessageA(window, WM_GETTEXT, static_cast<WPARAM>(copy.size), reinterpret_cast<LPARAM>(buffer)),
                      copy.answer)
                << "id " << copy.id << ", size " << copy.size;
            EXPECT_STREQ(buffer, copy.copied) << "id " << copy.id << ", size " << copy.size;
            EXPECT_EQ(buffer[copy.size], '#') << "nothing past the buffer";
        }
    }});
}

// GetWindow: siblings in template order, first and last, the dialog's first
// child, and no owner for a dialog run without one.
TEST(WindowRelationTest, SiblingsChildAndOwner)
{
    RunDialogSteps(StandardTemplate(Controls()), {[](HWND dialog) {
        HWND button = GetDlgItem(dialog, ID_BUTTON);
        HWND edit = GetDlgItem(dialog, ID_EDIT);
        HWND label = GetDlgItem(dialog, ID_STATIC);
        EXPECT_EQ(GetWindow(dialog, GW_CHILD), button);
        EXPECT_EQ(GetWindow(edit, GW_HWNDFIRST), button);
        EXPECT_EQ(GetWindow(button, GW_HWNDLAST), label);
        EXPECT_EQ(GetWindow(button, GW_HWNDNEXT), edit);
        EXPECT_EQ(GetWindow(label, GW_HWNDPREV), edit);
        EXPECT_EQ(GetWindow(button, GW_HWNDPREV), nullptr);
        EXPECT_EQ(GetWindow(label, GW_HWNDNEXT), nullptr);
        EXPECT_EQ(GetWindow(dialog, GW_OWNER), nullptr);
        EXPECT_EQ(GetParent(button), dialog);
    }});
}

// Points map between a control, its dialog and the screen, and back.
TEST(CoordinateTest, MapBetweenWindows)
{
    RunDialogSteps(StandardTemplate(Controls()), {[](HWND dialog) {
        HWND edit = GetDlgItem(dialog, ID_EDIT);
        RECT window{};
        GetWindowRect(edit, &window);
        POINT dialogOrigin = {0, 0};
        ClientToScreen(dialog, &dialogOrigin);
        POINT inDialog = {window.left - dialogOrigin.x, window.top - dialogOrigin.y};
        POINT mapped = inDialog;
        EXPECT_NE(MapWindowPoints(dialog, nullptr, &mapped, 1), 0);
        EXPECT_EQ(mapped.x, window.left);
        EXPECT_EQ(mapped.y, window.top);
        EXPECT_TRUE(ScreenToClient(dialog, &mapped));
        EXPECT_EQ(mapped.x, inDialog.x);
        EXPECT_EQ(mapped.y, inDialog.y);
        POINT origin = {0, 0};
        MapWindowPoints(edit, dialog, &origin, 1);
        POINT client = {0, 0};
        ClientToScreen(edit, &client);
        EXPECT_EQ(origin.x, client.x - dialogOrigin.x);
        EXPECT_EQ(origin.y, client.y - dialogOrigin.y);
    }});
}

// The messages of a dialog's own life that reach its procedure, in order:
// WM_CREATE and WM_SIZE go to the window before the procedure is its own.
TEST(LifeMessageTest, CreateSizeDestroy)
{
    std::string seen;
    RunOptions options;
    options.hook = [&seen](HWND, UINT message, WPARAM, LPARAM) -> INT_PTR {
        switch (message) {
        case WM_CREATE: seen += "create "; break;
        case WM_SIZE: seen += "size "; break;
        case WM_INITDIALOG: seen += "init "; break;
        case WM_DESTROY: seen += "destroy "; break;
        case WM_NCDESTROY: seen += "ncdestroy "; break;
        default: break;
        }
        return 0;
    };
    RunDialogSteps(StandardTemplate(Controls()), {[](HWND) {}}, nullptr, options);
    EXPECT_EQ(seen, "init destroy ncdestroy ");
}

// ---- message boxes ------------------------------------------------------------------

// Runs MessageBoxA from inside a dialog; `inBox` runs once the box is up,
// inside its loop, and should end it.
int ShowBox(UINT type, const std::function<void(HWND box)>& inBox)
{
    int answer = 0;
    RunDialogSteps(StandardTemplate(Controls()), {[&](HWND dialog) {
        StepPlan plan;
        const std::vector<Step> steps = {inBox};
        plan.steps = &steps;
        plan.find = [] { return FindWindowA("#32770", "Box"); };
        plan.stepsDone = IDCONTINUE + 100;
        BeginSteps(plan);
        answer = MessageBoxA(dialog, "text", "Box", type);
        EndSteps();
    }});
    return answer;
}

// Where the box's text (its static 0xFFFF) starts, from the box's left.
int TextLeft(HWND box)
{
    RECT text{}, whole{};
    GetWindowRect(GetDlgItem(box, 0xFFFF), &text);
    GetWindowRect(box, &whole);
    return text.left - whole.left;
}

struct BoxButtons {
    const char* name;
    UINT type;
    std::vector<int> ids;  // in order
};

const BoxButtons BOX_BUTTONS[] = {
    {"Ok", MB_OK, {IDOK}},
    {"OkCancel", MB_OKCANCEL, {IDOK, IDCANCEL}},
    {"AbortRetryIgnore", MB_ABORTRETRYIGNORE, {IDABORT, IDRETRY, IDIGNORE}},
    {"YesNoCancel", MB_YESNOCANCEL, {IDYES, IDNO, IDCANCEL}},
    {"YesNo", MB_YESNO, {IDYES, IDNO}},
    {"RetryCancel", MB_RETRYCANCEL, {IDRETRY, IDCANCEL}},
    {"CancelTryContinue", MB_CANCELTRYCONTINUE, {IDCANCEL, IDTRYAGAIN, IDCONTINUE}},
};

void PrintTo(const BoxButtons& buttons, std::ostream* out)
{
    *out << buttons.name;
}

class BoxButtonsTest : public ::testing::TestWithParam<BoxButtons> {};

// Each type of box has its buttons, and no others, left to right in the
// platform's order; the last one clicked is the answer.
TEST_P(BoxButtonsTest, ButtonsInOrderAndTheAnswer)
{
    const BoxButtons& want = GetParam();
    const int answer = ShowBox(want.type, [&want](HWND box) {
        int lastLeft = -1;
        for (int id : want.ids) {
            HWND button = GetDlgItem(box, id);
            ASSERT_NE(button, nullptr) << "no button " << id;
            RECT at{};
            GetWindowRect(button, &at);
            EXPECT_GT(at.left, lastLeft) << "button " << id << " out of order";
            lastLeft = at.left;
        }
        for (int id : {IDOK, IDCANCEL, IDABORT, IDRETRY, IDIGNORE, IDYES, IDNO, IDTRYAGAIN, IDCONTINUE}) {
            if (std::find(want.ids.begin(), want.ids.end(), id) == want.ids.end()) {
                EXPECT_EQ(GetDlgItem(box, id), nullptr) << "a button " << id;
            }
        }
        SendMessageA(GetDlgItem(box, want.ids.back()), BM_CLICK, 0, 0);
    });
    EXPECT_EQ(answer, want.ids.back());
}

INSTANTIATE_TEST_SUITE_P(Types, BoxButtonsTest, ::testing::ValuesIn(BOX_BUTTONS),
                         CaseName());

// Every icon type puts the icon before the text, which starts further right
// than in the plain box.
TEST(BoxIconTest, EachIconComesBeforeTheText)
{
    int plain = 0;
    ShowBox(MB_OK, [&plain](HWND box) {
        plain = TextLeft(box);
        PostMessageA(box, WM_COMMAND, IDOK, 0);
    });
    for (UINT icon : {MB_ICONHAND, MB_ICONQUESTION, MB_ICONEXCLAMATION, MB_ICONINFORMATION}) {
        int left = 0;
        ShowBox(MB_OK | icon, [&left](HWND box) {
            left = TextLeft(box);
            PostMessageA(box, WM_COMMAND, IDOK, 0);
        });
        EXPECT_GT(left, plain + 16) << "icon 0x" << std::hex << icon;
    }
}

}  // namespace
