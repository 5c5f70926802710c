#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "case_name.h"
#include "ui/dialog.h"

namespace {

constexpr size_t TEMPLATE_BYTES = 458;

// Reads the block the way the dialog manager does: little-endian words,
// NUL-terminated UTF-16 strings.
class Reader {
public:
    explicit Reader(const std::vector<BYTE>& block) : block_(block) {}

    uint16_t Word(size_t at) const { return static_cast<uint16_t>(block_.at(at) | block_.at(at + 1) << 8); }
    uint32_t Dword(size_t at) const { return Word(at) | static_cast<uint32_t>(Word(at + 2)) << 16; }

    // The string at `at` as 7-bit text ('?' for anything wider); `end` is
    // set just past its NUL.
    std::string Text(size_t at, size_t* end) const
    {
        std::string text;
        for (;; at += 2) {
            const uint16_t unit = Word(at);
            if (unit == 0) break;
            text += unit < 0x80 ? static_cast<char>(unit) : '?';
        }
        *end = at + 2;
        return text;
    }

private:
    const std::vector<BYTE>& block_;
};

struct ExpectedItem {
    size_t offset;
    uint32_t style;
    int16_t x, y, cx, cy;
    uint16_t id;
    uint16_t atom;          // 0: class given by name
    const char* className;  // when atom is 0
    const char* title;
};

constexpr uint16_t BUTTON = 0x0080;
constexpr uint16_t EDIT = 0x0081;

const ExpectedItem ITEMS[] = {
    {60, 0x50010000, 5, 5, 50, 13, 101, BUTTON, nullptr, "Test quicksort"},
    {116, 0x50010000, 5, 20, 50, 13, 102, BUTTON, nullptr, "Time quicksort"},
    {172, 0x50010000, 5, 35, 50, 13, 103, BUTTON, nullptr, "Time qisort"},
    {220, 0x50010000, 5, 50, 50, 13, 104, BUTTON, nullptr, "Test 4"},
    {260, 0x50010000, 5, 65, 50, 13, 105, BUTTON, nullptr, "Test 5"},
    {300, 0x50010000, 60, 65, 50, 13, 106, BUTTON, nullptr, "Reset"},
    {336, 0x50010000, 192, 65, 50, 13, 2, BUTTON, nullptr, "Close"},
    {372, 0x50000000, 0, 0, 0, 0, 110, 0, "msctls_statusbar32", ""},
    {432, 0x50A11004, 60, 5, 182, 58, 111, EDIT, nullptr, ""},
};
constexpr size_t ITEM_COUNT = sizeof ITEMS / sizeof ITEMS[0];

// Each test gets its own freshly written block, exactly the block's size so
// a write past its end is caught under AddressSanitizer.
class TemplateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(TEMPLATE_BLOCK_SIZE, 1024);
        block_.assign(TEMPLATE_BLOCK_SIZE, 0);
        written_ = WriteDialogTemplate(block_.data());
    }

    std::vector<BYTE> block_;
    int32_t written_ = 0;
};

// The header: styles, item count, position and size, no menu or class,
// the three-space title, then the font that DS_SETFONT announces.
TEST_F(TemplateTest, HeaderFields)
{
    const Reader r(block_);
    EXPECT_EQ(r.Dword(0), 0x00080840u) << "WS_SYSMENU | DS_CENTER | DS_SETFONT";
    EXPECT_EQ(r.Dword(4), 0u) << "extended style";
    EXPECT_EQ(r.Word(8), ITEM_COUNT) << "item count";
    EXPECT_EQ(r.Word(10), 50);
    EXPECT_EQ(r.Word(12), 50);
    EXPECT_EQ(r.Word(14), 250);
    EXPECT_EQ(r.Word(16), 106);
    EXPECT_EQ(r.Word(18), 0) << "menu";
    EXPECT_EQ(r.Word(20), 0) << "class";
    size_t end = 0;
    EXPECT_EQ(r.Text(22, &end), "   ");
    EXPECT_EQ(end, 30u);
    EXPECT_EQ(r.Word(30), 10) << "point size";
    EXPECT_EQ(r.Text(32, &end), "MS Sans Serif");
    EXPECT_EQ(end, ITEMS[0].offset);
}

class TemplateItemTest : public TemplateTest, public ::testing::WithParamInterface<size_t> {};

// Every field of the item at its offset, and nothing but zero padding
// between its creation-data word and the next item.
TEST_P(TemplateItemTest, ItemAtItsOffset)
{
    const size_t index = GetParam();
    const ExpectedItem& want = ITEMS[index];
    const size_t at = want.offset;
    const Reader r(block_);
    ASSERT_EQ(at % 4, 0u) << "items are DWORD-aligned";
    EXPECT_EQ(r.Dword(at), want.style) << std::hex;
    EXPECT_EQ(r.Dword(at + 4), 0u) << "extended style";
    EXPECT_EQ(static_cast<int16_t>(r.Word(at + 8)), want.x);
    EXPECT_EQ(static_cast<int16_t>(r.Word(at + 10)), want.y);
    EXPECT_EQ(static_cast<int16_t>(r.Word(at + 12)), want.cx);
    EXPECT_EQ(static_cast<int16_t>(r.Word(at + 14)), want.cy);
    EXPECT_EQ(r.Word(at + 16), want.id);
    size_t titleAt = at + 22;
    if (want.atom != 0) {
        EXPECT_EQ(r.Word(at + 18), 0xFFFF) << "class by atom";
        EXPECT_EQ(r.Word(at + 20), want.atom);
    } else {
        EXPECT_EQ(r.Text(at + 18, &titleAt), want.className);
    }
    size_t end = 0;
    EXPECT_EQ(r.Text(titleAt, &end), want.title);
    EXPECT_EQ(r.Word(end), 0) << "creation-data size";
    end += 2;
    // The next item starts at the first DWORD boundary; the last one ends the template.
    const bool last = index + 1 == ITEM_COUNT;
    const size_t next = last ? TEMPLATE_BYTES : ITEMS[index + 1].offset;
    ASSERT_LE(end, next);
    EXPECT_EQ(next, last ? end : (end + 3) / 4 * 4);
    for (size_t k = end; k < next; ++k) {
        EXPECT_EQ(block_[k], 0) << "padding byte " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Items, TemplateItemTest, ::testing::Range<size_t>(0, ITEM_COUNT),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             return "Id" + std::to_string(ITEMS[info.param].id);
                         });

// The writer reports 458 bytes and leaves the rest of the block as it found it.
TEST_F(TemplateTest, OccupiesExactlyTheFirst458Bytes)
{
    EXPECT_EQ(written_, static_cast<int32_t>(TEMPLATE_BYTES));
    size_t nonZero = 0;
    for (size_t k = TEMPLATE_BYTES; k < block_.size(); ++k) {
        if (block_[k] != 0) ++nonZero;
    }
    EXPECT_EQ(nonZero, 0u) << "bytes 458..1023 must stay zero";
}

// A string's UTF-16 units as the ANSI code page gives them, NUL included.
struct ConvertedText {
    const char* name;
    unsigned codePage;
    const char* text;
    std::vector<uint16_t> units;
};

// Windows-1252 (the C and Western locales) and UTF-8 (the ANSI code page of
// locales that have none of their own); which rows run depends on the ACP.
const ConvertedText CONVERTED[] = {
    {"Cp1252Accents", 1252, "\xE9t\xE9", {0x00E9, 0x0074, 0x00E9, 0}},
    {"Cp1252Utf8Bytes", 1252, "\xC3\xA9t\xC3\xA9", {0x00C3, 0x00A9, 0x0074, 0x00C3, 0x00A9, 0}},
    {"Cp1252Euro", 1252, "a\x80z", {0x0061, 0x20AC, 0x007A, 0}},
    {"Utf8Accents", 65001, "\xC3\xA9t\xC3\xA9", {0x00E9, 0x0074, 0x00E9, 0}},
    {"Utf8SurrogatePair", 65001, "\xF0\x9F\x98\x80", {0xD83D, 0xDE00, 0}},
    {"Utf8StrayByte", 65001, "a\x80z", {0x0061, 0xFFFD, 0x007A, 0}},
};

void PrintTo(const ConvertedText& row, std::ostream* out)
{
    *out << row.name;
}

class TemplateStringTest : public ::testing::TestWithParam<ConvertedText> {};

// The string holds the converted units and the next field starts right after
// them, however many bytes the text had.
TEST_P(TemplateStringTest, NextFieldFollowsTheConvertedUnits)
{
    const ConvertedText& row = GetParam();
    if (GetACP() != row.codePage) {
        GTEST_SKIP() << "for code page " << row.codePage << "; this process's ANSI code page is " << GetACP();
    }
    std::vector<BYTE> block(64, 0);
    const size_t start = 4;
    BYTE* next = WriteTemplateString(block.data() + start, row.text);
    ASSERT_EQ(next - block.data(), static_cast<std::ptrdiff_t>(start + 2 * row.units.size()));
    const Reader r(block);
    for (size_t k = 0; k < row.units.size(); ++k) {
        EXPECT_EQ(r.Word(start + 2 * k), row.units[k]) << "unit " << k;
    }
    for (size_t k = start + 2 * row.units.size(); k < block.size(); ++k) {
        EXPECT_EQ(block[k], 0) << "byte " << k << " past the string";
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, TemplateStringTest, ::testing::ValuesIn(CONVERTED),
                         CaseName());

}  // namespace
