// The template reader under DialogBoxIndirectParamA: whole templates open,
// and cut or damaged ones fail with -1 without reading past their block.
// Each template lies in a GlobalAlloc block of exactly its size, so under
// AddressSanitizer a read past the end is an error.
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "case_name.h"
#include "dialog_driver.h"
#include "ui/dialog.h"

namespace {

int ProcCalls = 0;

INT_PTR CALLBACK EndAtOnce(HWND dialog, UINT message, WPARAM, LPARAM)
{
    ++ProcCalls;
    if (message == WM_INITDIALOG) {
        EndDialog(dialog, ENDED_IN_INIT);
    }
    return FALSE;
}

INT_PTR Open(LPCDLGTEMPLATEA dialogTemplate, HWND owner = nullptr)
{
    return DialogBoxIndirectParamA(GetModuleHandleA(nullptr), dialogTemplate, owner, EndAtOnce, 0);
}

std::vector<BYTE> ProgramTemplate()
{
    std::vector<BYTE> block(TEMPLATE_BLOCK_SIZE, 0);
    const int32_t written = WriteDialogTemplate(block.data());
    block.resize(static_cast<size_t>(written));
    return block;
}

// A dialog with one of each control, by atom and by name.
Dialog EveryControl()
{
    Dialog d;
    d.items = {
        {WS_CHILD | WS_VISIBLE | WS_TABSTOP, 5, 5, 50, 14, 1, BUTTON_ATOM, u"", u"&OK"},
        {WS_CHILD | WS_VISIBLE | WS_BORDER | ES_MULTILINE, 5, 25, 100, 30, 2, EDIT_ATOM, u"", u"text"},
        {WS_CHILD | WS_VISIBLE, 5, 60, 100, 10, 3, STATIC_ATOM, u"", u"label"},
        {WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, 4, 0, u"msctls_statusbar32", u""},
    };
    return d;
}

void PutWord(std::vector<BYTE>& bytes, size_t at, WORD value)
{
    std::memcpy(&bytes.at(at + 1) - 1, &value, sizeof value);
}

// ---- whole templates ------------------------------------------------------

// The program's own template, in a block of exactly its size, opens.
TEST(WholeTemplateTest, ProgramTemplateOpens)
{
    const std::vector<BYTE> bytes = ProgramTemplate();
    ASSERT_EQ(bytes.size(), 458u);
    Block block(bytes, bytes.size());
    ProcCalls = 0;
    EXPECT_EQ(Open(block.Template()), ENDED_IN_INIT);
    EXPECT_GT(ProcCalls, 0);
}

// A template that is no GlobalAlloc block is read unbounded, as the platform
// reads it.
TEST(WholeTemplateTest, TemplateOutsideAnyBlockOpens)
{
    const std::vector<BYTE> bytes = StandardTemplate(EveryControl());
    EXPECT_EQ(Open(reinterpret_cast<LPCDLGTEMPLATEA>(bytes.data())), ENDED_IN_INIT);
}

// Both template forms produce the controls they describe, with class, id,
// title and creation data skipped correctly.
TEST(WholeTemplateTest, ControlsComeOutAsDescribed)
{
    for (const bool extended : {false, true}) {
        SCOPED_TRACE(extended ? "DLGTEMPLATEEX" : "DLGTEMPLATE");
        Dialog d = EveryControl();
        // Creation data before an aligned item: odd-sized in the standard
        // form; the platform refuses an odd size in the extended one.
        d.items[0].data = extended ? std::vector<BYTE>{1, 2, 3, 4} : std::vector<BYTE>{1, 2, 3};
        d.items.push_back({WS_CHILD | WS_VISIBLE, 5, 75, 20, 20, 70000, STATIC_ATOM, u"", u""});
        struct Found {
            std::string cls, text;
            int id;
        };
        std::vector<Found> found;
        RunOptions options;
        options.endInInit = true;
        options.hook = [&](HWND dialog, UINT message, WPARAM, LPARAM) -> INT_PTR {
            if (message == WM_INITDIALOG) {
                for (HWND c = GetWindow(dialog, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
                    found.push_back({ClassName(c), WindowText(c), GetDlgCtrlID(c)});
                }
            }
            return 0;
        };
        const std::vector<BYTE> bytes = extended ? ExtendedTemplate(d) : StandardTemplate(d);
        EXPECT_EQ(RunDialogSteps(bytes, {}, nullptr, options), ENDED_IN_INIT);
        ASSERT_EQ(found.size(), 5u);
        EXPECT_EQ(found[0].cls, "Button");
        EXPECT_EQ(found[0].text, "&OK");
        EXPECT_EQ(found[1].cls, "Edit");
        EXPECT_EQ(found[1].text, "text");
        EXPECT_EQ(found[2].cls, "Static");
        EXPECT_EQ(found[2].text, "label");
        EXPECT_EQ(found[3].cls, "msctls_statusbar32");
        for (int k = 0; k < 4; ++k) EXPECT_EQ(found[static_cast<size_t>(k)].id, k + 1);
        // Only the extended form has room for ids above a word.
        EXPECT_EQ(found[4].id, extended ? 70000 : 70000 & 0xFFFF);
    }
}

// The extended form's version word is not checked.
TEST(WholeTemplateTest, ExtendedVersionTwoOpens)
{
    std::vector<BYTE> bytes = ExtendedTemplate(EveryControl());
    PutWord(bytes, 0, 2);
    Block block(bytes, bytes.size());
    EXPECT_EQ(Open(block.Template()), ENDED_IN_INIT);
}

// Class names are matched without regard to case.
TEST(WholeTemplateTest, ClassNamesIgnoreCase)
{
    Dialog d;
    d.items = {{WS_CHILD | WS_VISIBLE, 5, 5, 50, 14, 1, 0, u"BUTTON", u"b"},
               {WS_CHILD | WS_VISIBLE, 5, 25, 50, 14, 2, 0, u"edit", u"e"},
               {WS_CHILD | WS_VISIBLE, 5, 45, 50, 14, 3, 0, u"sTaTiC", u"s"},
               {WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, 4, 0, u"MSCTLS_STATUSBAR32", u""}};
    const std::vector<BYTE> bytes = StandardTemplate(d);
    Block block(bytes, bytes.size());
    EXPECT_EQ(Open(block.Template()), ENDED_IN_INIT);
}

// ---- cut templates ----------------------------------------------------------

struct Whole {
    const char* name;
    std::vector<BYTE> (*make)();
};

void PrintTo(const Whole& w, std::ostream* os) { *os << w.name; }

class TruncationTest : public ::testing::TestWithParam<Whole> {};

// The platform reads a template without bound and trusts its bytes; that
// a block's end bounds the read is the layer's own promise.
const char LAYER_BOUNDS[] = "the platform reads templates unbounded; the bound is the layer's";

// Every proper prefix fails with -1 before the procedure sees anything.
TEST_P(TruncationTest, EveryPrefixFails)
{
#if defined(_WIN32)
    GTEST_SKIP() << LAYER_BOUNDS;
#endif
    const std::vector<BYTE> bytes = GetParam().make();
    for (size_t size = 0; size < bytes.size(); ++size) {
        Block block(bytes, size);
        ProcCalls = 0;
        ASSERT_EQ(Open(block.Template()), -1) << "cut at " << size << " of " << bytes.size();
        ASSERT_EQ(ProcCalls, 0) << "cut at " << size;
    }
    Block whole(bytes, bytes.size());
    EXPECT_EQ(Open(whole.Template()), ENDED_IN_INIT);
}

INSTANTIATE_TEST_SUITE_P(
    Templates, TruncationTest,
    ::testing::Values(Whole{"Program", ProgramTemplate},
                      Whole{"Standard", [] { return StandardTemplate(EveryControl()); }},
                      Whole{"Extended", [] { return ExtendedTemplate(EveryControl()); }},
                      Whole{"WithCreationData",
                            [] {
                                Dialog d = EveryControl();
                                d.items[2].data = {9, 8, 7, 6, 5};
                                return StandardTemplate(d);
                            }}),
    CaseName());

// ---- damaged templates -------------------------------------------------------

struct Damage {
    const char* name;
    std::vector<BYTE> (*make)();
    const char* layerOnly = nullptr;  // why the platform cannot be held to it
};

void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

// A header with no font and no items, ending just after the class field.
TemplateBytes BareHeader(DWORD style, WORD count)
{
    TemplateBytes out;
    out.Dword(style).Dword(0).Word(count).Word(0).Word(0).Word(100).Word(50);
    return out;
}

// One button item whose class field the caller writes.
TemplateBytes ItemHead(TemplateBytes out)
{
    out.AlignDword().Dword(WS_CHILD | WS_VISIBLE).Dword(0).Word(1).Word(1).Word(20).Word(10).Word(7);
    return out;
}

std::vector<BYTE> WithoutNul(TemplateBytes out, int units)
{
    for (int k = 0; k < units; ++k) out.Word('A');
    return out.Bytes();
}

const Damage DAMAGES[] = {
    {"CountOneBeyondTheItems",
     [] {
         std::vector<BYTE> bytes = ProgramTemplate();
         PutWord(bytes, 8, 10);
         return bytes;
     },
     LAYER_BOUNDS},
    {"CountFarBeyondTheItems",
     [] {
         std::vector<BYTE> bytes = ProgramTemplate();
         PutWord(bytes, 8, 0xFFFF);
         return bytes;
     },
     LAYER_BOUNDS},
    {"TitleWithoutNul", [] { return WithoutNul(BareHeader(WS_POPUP, 0).Word(0).Word(0), 40); }, LAYER_BOUNDS},
    {"MenuNameWithoutNul", [] { return WithoutNul(BareHeader(WS_POPUP, 0), 40); }, LAYER_BOUNDS},
    {"MenuOrdinalCut", [] { return BareHeader(WS_POPUP, 0).Word(0xFFFF).Bytes(); }, LAYER_BOUNDS},
    {"FaceWithoutNul",
     [] { return WithoutNul(BareHeader(WS_POPUP | DS_SETFONT, 0).Word(0).Word(0).Text(u"t").Word(8), 40); },
     LAYER_BOUNDS},
    {"ClassNameWithoutNul",
     [] { return WithoutNul(ItemHead(BareHeader(WS_POPUP, 1).Word(0).Word(0).Text(u"t")), 30); }, LAYER_BOUNDS},
    {"ClassOrdinalCut", [] { return ItemHead(BareHeader(WS_POPUP, 1).Word(0).Word(0).Text(u"t")).Word(0xFFFF).Bytes(); },
     LAYER_BOUNDS},
    {"ItemTitleWithoutNul",
     [] { return WithoutNul(ItemHead(BareHeader(WS_POPUP, 1).Word(0).Word(0).Text(u"t")).Ordinal(BUTTON_ATOM), 30); },
     LAYER_BOUNDS},
    {"CreationDataBeyondTheBlock",
     [] {
         return ItemHead(BareHeader(WS_POPUP, 1).Word(0).Word(0).Text(u"t"))
             .Ordinal(BUTTON_ATOM)
             .Text(u"b")
             .Word(100)
             .Word(0)
             .Bytes();
     },
     LAYER_BOUNDS},
    {"ListBoxAtom",
     [] { return ItemHead(BareHeader(WS_POPUP, 1).Word(0).Word(0).Text(u"t")).Ordinal(0x0083).Text(u"").Word(0).Bytes(); },
     "the platform has a list box class; the layer has none"},
    {"UnknownAtom",
     [] { return ItemHead(BareHeader(WS_POPUP, 1).Word(0).Word(0).Text(u"t")).Ordinal(0x7777).Text(u"").Word(0).Bytes(); }},
    {"UnknownClassName",
     [] {
         return ItemHead(BareHeader(WS_POPUP, 1).Word(0).Word(0).Text(u"t")).Text(u"NoSuchClass").Text(u"").Word(0).Bytes();
     }},
    {"NoClassAtAll",
     [] { return ItemHead(BareHeader(WS_POPUP, 1).Word(0).Word(0).Text(u"t")).Word(0).Text(u"").Word(0).Bytes(); }},
    {"UnregisteredDialogClass", [] { return BareHeader(WS_POPUP, 0).Word(0).Text(u"MyDialogClass").Text(u"t").Bytes(); }},
    {"ChildDialogWithoutParent", [] { return BareHeader(WS_CHILD, 0).Word(0).Word(0).Text(u"t").Bytes(); }},
};

class DamageTest : public ::testing::TestWithParam<Damage> {};

// Each damaged template fails with -1; in the layer, which reads the whole
// template before it makes a window, the procedure never runs.
TEST_P(DamageTest, FailsWithMinusOne)
{
#if defined(_WIN32)
    if (GetParam().layerOnly != nullptr) GTEST_SKIP() << GetParam().layerOnly;
#endif
    const std::vector<BYTE> bytes = GetParam().make();
    Block block(bytes, bytes.size());
    ProcCalls = 0;
    EXPECT_EQ(Open(block.Template()), -1);
#if !defined(_WIN32)
    EXPECT_EQ(ProcCalls, 0) << "the platform has sent its first messages by the time a control fails";
#endif
}

INSTANTIATE_TEST_SUITE_P(Templates, DamageTest, ::testing::ValuesIn(DAMAGES),
                         CaseName());

// Random bytes overwritten in the program's template: whatever they say, the
// call opens or fails, and never reads past the block.
TEST(DamageTest, RandomDamageOpensOrFails)
{
#if defined(_WIN32)
    GTEST_SKIP() << LAYER_BOUNDS;
#endif
    const std::vector<BYTE> whole = ProgramTemplate();
    std::mt19937 random(20240613u);
    int opened = 0, failed = 0;
    for (int round = 0; round < 400; ++round) {
        std::vector<BYTE> bytes = whole;
        const int hits = 1 + static_cast<int>(random() % 4);
        for (int k = 0; k < hits; ++k) {
            bytes[random() % bytes.size()] = static_cast<BYTE>(random());
        }
        Block block(bytes, bytes.size());
        const INT_PTR result = Open(block.Template());
        ASSERT_TRUE(result == -1 || result == ENDED_IN_INIT) << "round " << round << ": " << result;
        (result == -1 ? failed : opened) += 1;
    }
    // Both outcomes occur, or the damage never reached the parts that matter.
    EXPECT_GT(opened, 0);
    EXPECT_GT(failed, 0);
}

// ---- arguments ------------------------------------------------------------------

// No template fails with -1, and so does an owner that is no window.
TEST(ArgumentTest, NullTemplateAndStaleOwner)
{
    EXPECT_EQ(Open(nullptr), -1);
    HWND stale = nullptr;
    RunOptions options;
    options.endInInit = true;
    options.hook = [&](HWND dialog, UINT message, WPARAM, LPARAM) -> INT_PTR {
        if (message == WM_INITDIALOG) stale = dialog;
        return 0;
    };
    EXPECT_EQ(RunDialogSteps(StandardTemplate(EveryControl()), {}, nullptr, options), ENDED_IN_INIT);
    ASSERT_NE(stale, nullptr);
    ASSERT_FALSE(IsWindow(stale));
    const std::vector<BYTE> bytes = StandardTemplate(EveryControl());
    Block block(bytes, bytes.size());
    ProcCalls = 0;
    EXPECT_EQ(Open(block.Template(), stale), -1);
    EXPECT_EQ(ProcCalls, 0);
}

}  // namespace
