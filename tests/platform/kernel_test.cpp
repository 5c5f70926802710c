// The kernel part: the ANSI code page's conversions.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/winapi.h"


namespace {

constexpr UINT WESTERN_CODE_PAGE = 1252;

struct ByteToUnit {
    unsigned char byte;
    uint16_t unit;
};

// Bytes of the Western ANSI code page and the units the platform gives them:
// ASCII as is, 0x80-0x9F as punctuation and letters (the unassigned ones
// passed through), the rest as Latin-1.
const ByteToUnit WESTERN[] = {
    {0x41, 0x0041}, {0x7F, 0x007F}, {0x80, 0x20AC}, {0x81, 0x0081}, {0x8A, 0x0160},
    {0x8D, 0x008D}, {0x92, 0x2019}, {0x9D, 0x009D}, {0x9F, 0x0178}, {0xA0, 0x00A0},
    {0xC3, 0x00C3}, {0xE9, 0x00E9}, {0xFF, 0x00FF},
};

class AnsiCodePageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (GetACP() != WESTERN_CODE_PAGE) {
            GTEST_SKIP() << "this process's ANSI code page is " << GetACP();
        }
    }
};

// Each byte, alone and between two letters, becomes exactly one unit.
TEST_F(AnsiCodePageTest, EachByteIsOneUnit)
{
    for (const ByteToUnit& row : WESTERN) {
        const char text[] = {'a', static_cast<char>(row.byte), 'z', '\0'};
        WCHAR wide[8] = {};
        ASSERT_EQ(MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, text, -1, wide, 8), 4) << int(row.byte);
        EXPECT_EQ(static_cast<uint16_t>(wide[0]), 0x61u);
        EXPECT_EQ(static_cast<uint16_t>(wide[1]), row.unit) << "byte 0x" << std::hex << int(row.byte);
        EXPECT_EQ(static_cast<uint16_t>(wide[2]), 0x7Au);
        EXPECT_EQ(static_cast<uint16_t>(wide[3]), 0u);
    }
}

// Every byte but NUL survives the way there and back; units the code page
// has no byte for come back as the default character.
TEST_F(AnsiCodePageTest, BytesRoundTripAndOthersBecomeTheDefault)
{
    std::string all;
    for (int byte = 1; byte < 256; ++byte) all += static_cast<char>(byte);
    std::vector<WCHAR> wide(all.size() + 1);
    ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, all.c_str(), -1, wide.data(), static_cast<int>(wide.size())), 256);
    std::string back(256, '#');
    BOOL usedDefault = TRUE;
    ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, wide.data(), -1, &back[0], 256, nullptr, &usedDefault), 256);
    EXPECT_EQ(back.substr(0, 255), all);
    EXPECT_EQ(usedDefault, FALSE);

    const WCHAR foreign[] = {0x4E00, 'x', 0xFFFD, 0xD83D, 0xDE00, 0};
    char text[8] = "#######";
    ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, foreign, -1, text, 8, nullptr, &usedDefault), 6);
    EXPECT_STREQ(text, "?x???");
    EXPECT_EQ(usedDefault, TRUE);
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, foreign, -1, nullptr, 0, nullptr, nullptr), 6);
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, foreign, -1, text, 5, nullptr, nullptr), 0) << "one byte short";
}

// The call's shapes: a size query, an explicit length (no NUL added), a buffer
// one unit short, an empty input and a code page it does not know.
TEST_F(AnsiCodePageTest, LengthsAndRefusals)
{
    WCHAR wide[8];
    for (WCHAR& unit : wide) unit = 0xABCD;
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, "abc", -1, nullptr, 0), 4);
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, "abc", 2, wide, 8), 2);
    EXPECT_EQ(static_cast<uint16_t>(wide[1]), 'b');
    EXPECT_EQ(static_cast<uint16_t>(wide[2]), 0xABCDu) << "nothing past the given length";
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, "abc", -1, wide, 3), 0);
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, "abc", 0, wide, 8), 0);
    EXPECT_EQ(MultiByteToWideChar(12345, 0, "abc", -1, wide, 8), 0);
}

}  // namespace
