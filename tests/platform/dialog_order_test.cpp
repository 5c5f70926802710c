// The order in which a modal dialog comes up and goes down: when it shows,
// which messages its procedure gets before WM_INITDIALOG, what its focus
// and default id are once EndDialog has ended it, and the style the dialog
// manager gives a push button.
#include <vector>

#include <gtest/gtest.h>

#include "dialog_driver.h"

namespace {

constexpr int ID_BUTTON = 11;
constexpr int ID_EDIT = 12;
constexpr UINT WM_PROBE = WM_USER + 100;  // clear of the DM_ messages

Dialog ButtonAndEdit(DWORD style)
{
    Dialog d;
    d.style = style;
    d.items = {
        {WS_CHILD | WS_VISIBLE | WS_TABSTOP, 5, 5, 50, 14, ID_BUTTON, BUTTON_ATOM, u"", u"Button"},
        {WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 60, 5, 130, 12, ID_EDIT, EDIT_ATOM, u"",
         u"text"},
    };
    return d;
}

constexpr DWORD WITH_FONT = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
constexpr DWORD WITHOUT_FONT = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;

// ---- showing ---------------------------------------------------------------------------

// DialogBox shows the dialog once its queue first runs empty: a message
// posted from WM_INITDIALOG is handled while it is still hidden, and
// WM_SHOWWINDOW comes after it.
TEST(ShowOrderTest, PostedFromInitDialogSeesItHidden)
{
    std::vector<UINT> order;
    BOOL visibleInProbe = TRUE;
    RunOptions options;
    options.hook = [&](HWND dialog, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
        if (message == WM_INITDIALOG) PostMessageA(dialog, WM_PROBE, 0, 0);
        if (message == WM_PROBE) visibleInProbe = IsWindowVisible(dialog);
        if (message == WM_PROBE || (message == WM_SHOWWINDOW && wParam != 0)) order.push_back(message);
        return 0;
    };
    BOOL visibleInStep = FALSE;
    const INT_PTR result = RunDialogSteps(StandardTemplate(ButtonAndEdit(WITH_FONT)),
                                          {[&](HWND dialog) { visibleInStep = IsWindowVisible(dialog); }}, nullptr,
                                          options);
    EXPECT_EQ(result, STEPS_DONE);
    EXPECT_FALSE(visibleInProbe);
    EXPECT_TRUE(visibleInStep);
    EXPECT_EQ(order, (std::vector<UINT>{WM_PROBE, WM_SHOWWINDOW}));
}

// EndDialog in that first posted message ends the dialog before it ever
// shows: no WM_SHOWWINDOW, and the result is EndDialog's.
TEST(ShowOrderTest, EndedInTheFirstPostedMessageNeverShows)
{
    constexpr INT_PTR ENDED_IN_PROBE = 77;
    std::vector<Seen> log;
    RunOptions options;
    options.hook = [&](HWND dialog, UINT message, WPARAM, LPARAM) -> INT_PTR {
        if (message == WM_INITDIALOG) PostMessageA(dialog, WM_PROBE, 0, 0);
        if (message == WM_PROBE) {
            EndDialog(dialog, ENDED_IN_PROBE);
            return TRUE;
        }
        return 0;
    };
    const INT_PTR result = RunDialogSteps(StandardTemplate(ButtonAndEdit(WITH_FONT)), {[](HWND) {}}, &log, options);
    EXPECT_EQ(result, ENDED_IN_PROBE);
    EXPECT_EQ(Only(log, WM_SHOWWINDOW).size(), 0u);
}

// ---- the template's font ----------------------------------------------------------------

struct FontSeen {
    std::vector<UINT> order;     // WM_SETFONT and WM_INITDIALOG as they came
    bool childrenAtFont = true;  // controls already there at WM_SETFONT
    WPARAM font = 0;             // WM_SETFONT's font
    LPARAM redraw = -1;
    LRESULT fontAfter = 0;  // WM_GETFONT once the dialog runs
};

FontSeen RunForFont(DWORD style)
{
    FontSeen seen;
    RunOptions options;
    options.hook = [&](HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) -> INT_PTR {
        if (message == WM_SETFONT) {
            seen.order.push_back(message);
            seen.childrenAtFont = GetWindow(dialog, GW_CHILD) != nullptr;
            seen.font = wParam;
            seen.redraw = lParam;
        }
        if (message == WM_INITDIALOG) seen.order.push_back(message);
        return 0;
    };
    RunDialogSteps(StandardTemplate(ButtonAndEdit(style)),
                   {[&](HWND dialog) { seen.fontAfter = SendMessageA(dialog, WM_GETFONT, 0, 0); }}, nullptr, options);
    return seen;
}

// A DS_SETFONT template's font reaches the dialog procedure as WM_SETFONT
// before any control exists and before WM_INITDIALOG, without a redraw; it
// is the font WM_GETFONT then answers.
TEST(TemplateFontTest, SetFontComesBeforeTheControlsAndInitDialog)
{
    const FontSeen seen = RunForFont(WITH_FONT);
    EXPECT_EQ(seen.order, (std::vector<UINT>{WM_SETFONT, WM_INITDIALOG}));
    EXPECT_FALSE(seen.childrenAtFont);
    EXPECT_NE(seen.font, 0u);
    EXPECT_EQ(seen.redraw, 0);
    EXPECT_EQ(static_cast<WPARAM>(seen.fontAfter), seen.font);
}

// Without DS_SETFONT the dialog procedure gets no WM_SETFONT.
TEST(TemplateFontTest, NoSetFontWithoutTheTemplateFont)
{
    const FontSeen seen = RunForFont(WITHOUT_FONT);
    EXPECT_EQ(seen.order, (std::vector<UINT>{WM_INITDIALOG}));
}

// ---- ending --------------------------------------------------------------------------------

// An edit with the focus loses it inside EndDialog, and says so to its
// dialog (EN_KILLFOCUS); afterwards the ended dialog has no focus and
// answers DM_GETDEFID with its default id no more.
TEST(EndOrderTest, FocusedEditLosesTheFocusInEndDialog)
{
    bool ending = false;
    int killedInEnd = 0, killedElsewhere = 0;
    RunOptions options;
    options.hook = [&](HWND, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
        if (message == WM_COMMAND && LOWORD(wParam) == ID_EDIT && HIWORD(wParam) == EN_KILLFOCUS) {
            ++(ending ? killedInEnd : killedElsewhere);
        }
        return 0;
    };
    HWND edit = nullptr, focusBefore = nullptr, focusAfter = reinterpret_cast<HWND>(1);
    LRESULT defIdBefore = 0, defIdAfter = -1;
    constexpr INT_PTR ENDED = 5;
    const INT_PTR result = RunDialogSteps(StandardTemplate(ButtonAndEdit(WITH_FONT)),
                                          {[&](HWND dialog) {
                                               edit = GetDlgItem(dialog, ID_EDIT);
                                               SetFocus(edit);
                                           },
                                           [&](HWND dialog) {
                                               focusBefore = GetFocus();
                                               defIdBefore = SendMessageA(dialog, DM_GETDEFID, 0, 0);
                                               ending = true;
                                               EndDialog(dialog, ENDED);
                                               ending = false;
                                               focusAfter = GetFocus();
                                               defIdAfter = SendMessageA(dialog, DM_GETDEFID, 0, 0);
                                           }},
                                          nullptr, options);
    EXPECT_EQ(result, ENDED);
    EXPECT_EQ(focusBefore, edit);
    EXPECT_EQ(killedElsewhere, 0);
    EXPECT_EQ(killedInEnd, 1);
    EXPECT_EQ(focusAfter, nullptr);
    EXPECT_EQ(defIdBefore, MAKELONG(IDOK, DC_HASDEFID));
    EXPECT_EQ(defIdAfter, 0);
}

// ---- what the dialog manager and the message box ask of controls -------------------------

// BM_SETSTYLE changes a button's type, which GWL_STYLE then reports, and
// leaves the window styles alone; it is how the dialog manager moves the
// default look.
TEST(ButtonStyleTest, SetStyleChangesTheTypeOnly)
{
    LONG made = 0, asDefault = 0, asPlain = 0;
    RunDialogSteps(StandardTemplate(ButtonAndEdit(WITH_FONT)), {[&](HWND dialog) {
                       HWND button = GetDlgItem(dialog, ID_BUTTON);
                       made = GetWindowLongA(button, GWL_STYLE);
                       SendMessageA(button, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
                       asDefault = GetWindowLongA(button, GWL_STYLE);
                       SendMessageA(button, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
                       asPlain = GetWindowLongA(button, GWL_STYLE);
                   }});
    EXPECT_EQ(made & BS_TYPEMASK, BS_PUSHBUTTON);
    EXPECT_EQ(asDefault, made | BS_DEFPUSHBUTTON);
    EXPECT_EQ(asPlain, made);
}

// STM_SETICON shows an icon in an SS_ICON static and answers the one it
// showed before: none at first for a template without an icon name. The
// system's icons load as four different ones.
TEST(StaticIconTest, SetIconAnswersThePreviousIcon)
{
    Dialog d;
    d.items = {{WS_CHILD | WS_VISIBLE | SS_ICON, 5, 5, 20, 20, ID_BUTTON, STATIC_ATOM, u"", u""}};
    const HICON hand = LoadIconA(nullptr, IDI_HAND);
    const HICON question = LoadIconA(nullptr, IDI_QUESTION);
    const HICON exclamation = LoadIconA(nullptr, IDI_EXCLAMATION);
    const HICON information = LoadIconA(nullptr, IDI_INFORMATION);
    LRESULT first = -1, second = -1;
    RunDialogSteps(StandardTemplate(d), {[&](HWND dialog) {
                       HWND icon = GetDlgItem(dialog, ID_BUTTON);
                       first = SendMessageA(icon, STM_SETICON, reinterpret_cast<WPARAM>(question), 0);
                       second = SendMessageA(icon, STM_SETICON, reinterpret_cast<WPARAM>(hand), 0);
                   }});
    const std::vector<HICON> icons{hand, question, exclamation, information};
    for (size_t k = 0; k < icons.size(); ++k) {
        EXPECT_NE(icons[k], nullptr) << k;
        for (size_t j = 0; j < k; ++j) EXPECT_NE(icons[k], icons[j]) << j << " " << k;
    }
    EXPECT_EQ(first, 0);
    EXPECT_EQ(reinterpret_cast<HICON>(second), question);
}

}  // namespace
