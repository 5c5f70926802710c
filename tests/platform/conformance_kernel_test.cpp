// The kernel part's declared calls held to the platform, case by case:
// memory blocks fixed and moveable, the ANSI code page by name and by
// number, best-fit conversion, and the priority classes as granted.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "platform/winapi.h"

#if !defined(_WIN32)
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <thread>
#endif

namespace {

constexpr UINT WESTERN_CODE_PAGE = 1252;

// ---- memory blocks -------------------------------------------------------------

// A fixed block is its own address: locking gives it back, unlocking always
// answers TRUE (there is no count to run out), freeing answers NULL.
TEST(GlobalMemoryTest, FixedBlockIsItsAddress)
{
    HGLOBAL block = GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, 64);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalLock(block), block);
    EXPECT_EQ(static_cast<const char*>(block)[63], 0);
    EXPECT_EQ(GlobalUnlock(block), TRUE);
    EXPECT_EQ(GlobalUnlock(block), TRUE) << "no lock count to run out";
    EXPECT_EQ(GlobalFree(block), nullptr);
}

// A moveable block is a handle, not an address: each lock counts, and
// unlocking answers TRUE while a lock remains, then FALSE; a locked block is
// freed all the same, and its handle is dead afterwards.
TEST(GlobalMemoryTest, MoveableBlockCountsLocks)
{
    HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 64);
    ASSERT_NE(handle, nullptr);
    char* bytes = static_cast<char*>(GlobalLock(handle));
    ASSERT_NE(bytes, nullptr);
    EXPECT_NE(static_cast<void*>(bytes), handle);
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[63], 0);
    std::memcpy(bytes, "kept", 5);
    EXPECT_EQ(GlobalLock(handle), bytes) << "the block stays where it is while locked";
    EXPECT_EQ(GlobalUnlock(handle), TRUE) << "one lock left";
    EXPECT_EQ(GlobalUnlock(handle), FALSE) << "the last lock";
    EXPECT_EQ(GlobalUnlock(handle), FALSE) << "not locked at all";
    char* again = static_cast<char*>(GlobalLock(handle));
    ASSERT_NE(again, nullptr);
    EXPECT_STREQ(again, "kept");
    EXPECT_EQ(GlobalFree(handle), nullptr) << "freed though locked";
    EXPECT_EQ(GlobalLock(handle), nullptr) << "a freed handle locks nothing";
}

// A zero-byte moveable block has a handle but nothing to lock; null handles
// answer NULL or FALSE; a block that is not one of ours is refused by
// returning it.
TEST(GlobalMemoryTest, EmptyNullAndForeign)
{
    HGLOBAL empty = GlobalAlloc(GMEM_MOVEABLE, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(GlobalLock(empty), nullptr);
    EXPECT_EQ(GlobalFree(empty), nullptr);
    EXPECT_EQ(GlobalFree(nullptr), nullptr);
    EXPECT_EQ(GlobalLock(nullptr), nullptr);
    EXPECT_EQ(GlobalUnlock(nullptr), FALSE);
    char local = 0;
    EXPECT_EQ(GlobalFree(&local), static_cast<HGLOBAL>(&local));
}

// ---- the ANSI code page ------------------------------------------------------

class CodePageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (GetACP() != WESTERN_CODE_PAGE) {
            GTEST_SKIP() << "this process's ANSI code page is " << GetACP();
        }
    }
};

// The code page given by its number converts as CP_ACP does, both ways.
TEST_F(CodePageTest, ByNumberAsByName)
{
    WCHAR wide[8] = {};
    ASSERT_EQ(MultiByteToWideChar(WESTERN_CODE_PAGE, 0, "a\x80\xE9", -1, wide, 8), 4);
    EXPECT_EQ(static_cast<uint16_t>(wide[0]), 0x61u);
    EXPECT_EQ(static_cast<uint16_t>(wide[1]), 0x20ACu);
    EXPECT_EQ(static_cast<uint16_t>(wide[2]), 0xE9u);
    char text[8] = "#######";
    BOOL usedDefault = TRUE;
    ASSERT_EQ(WideCharToMultiByte(WESTERN_CODE_PAGE, 0, wide, -1, text, 8, nullptr, &usedDefault), 4);
    EXPECT_STREQ(text, "a\x80\xE9");
    EXPECT_EQ(usedDefault, FALSE);
}

// Any negative length means "up to and with the NUL", -1 or not; a negative
// output size, or no input, is refused.
TEST_F(CodePageTest, NegativeLengths)
{
    for (int length : {-1, -2, -100}) {
        WCHAR wide[8];
        for (WCHAR& unit : wide) unit = 0xABCD;
        EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", length, nullptr, 0), 4) << length;
        ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", length, wide, 8), 4) << length;
        EXPECT_EQ(static_cast<uint16_t>(wide[3]), 0u) << length;
        EXPECT_EQ(static_cast<uint16_t>(wide[4]), 0xABCDu) << length;
        char text[8] = "#######";
        EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, wide, length, nullptr, 0, nullptr, nullptr), 4) << length;
        ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, wide, length, text, 8, nullptr, nullptr), 4) << length;
        EXPECT_STREQ(text, "abc") << length;
        EXPECT_EQ(text[4], '#') << length;
    }
    WCHAR wide[4];
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, wide, -1), 0);
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, nullptr, -1, wide, 4), 0);
}

struct Fit {
    uint16_t unit;
    unsigned char byte;  // 0: none, the default character instead
};

// Units outside the code page, one or two from each block the platform maps
// to a look-alike byte, and some it leaves to the default character.
const Fit FITS[] = {
    {0x0100, 'A'},  {0x0110, 0xD0}, {0x0141, 'L'},  {0x0180, 'b'},  {0x0191, 0x83}, {0x02CA, 0xB4},
    {0x0303, '~'},  {0x03B2, 0xDF}, {0x04BB, 'h'},  {0x2005, ' '},  {0x2024, 0xB7}, {0x2081, '1'},
    {0x2115, 'N'},  {0x2216, '\\'}, {0x2248, 0x98}, {0x2500, '-'},  {0x255D, '+'},  {0x25A0, 0xA6},
    {0x301A, '['},  {0xFF01, '!'},  {0xFF21, 'A'},  {0xFF5E, '~'},  {0x0132, 0},    {0x014A, 0},
    {0x0411, 0},    {0x2031, 0},    {0x4E00, 0},    {0xFF00, 0},    {0xFF5F, 0},
};

class BestFitTest : public CodePageTest, public ::testing::WithParamInterface<Fit> {};

// Each unit becomes its best-fit byte without using the default character,
// or, with no fit, the default (the one given, else '?').
TEST_P(BestFitTest, LookAlikeOrDefault)
{
    const Fit fit = GetParam();
    const WCHAR wide[] = {static_cast<WCHAR>(fit.unit), 0};
    char text[4] = "###";
    BOOL usedDefault = 7;
    ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, wide, -1, text, 4, nullptr, &usedDefault), 2);
    EXPECT_EQ(static_cast<unsigned char>(text[0]), fit.byte != 0 ? fit.byte : '?');
    EXPECT_EQ(usedDefault, fit.byte != 0 ? FALSE : TRUE);
    const char star = '*';
    ASSERT_EQ(WideCharToMultiByte(WESTERN_CODE_PAGE, 0, wide, 1, text, 4, &star, nullptr), 1);
    EXPECT_EQ(static_cast<unsigned char>(text[0]), fit.byte != 0 ? fit.byte : '*');
}

INSTANTIATE_TEST_SUITE_P(Units, BestFitTest, ::testing::ValuesIn(FITS),
                         [](const ::testing::TestParamInfo<Fit>& info) {
                             char name[16];
                             std::snprintf(name, sizeof name, "U%04X", info.param.unit);
                             return std::string(name);
                         });

// ---- priority classes --------------------------------------------------------

// Strongest first.
const DWORD CLASSES[] = {
    REALTIME_PRIORITY_CLASS, HIGH_PRIORITY_CLASS,        ABOVE_NORMAL_PRIORITY_CLASS,
    NORMAL_PRIORITY_CLASS,   BELOW_NORMAL_PRIORITY_CLASS, IDLE_PRIORITY_CLASS,
};

#if defined(_WIN32)
// Under Wine every class is granted as asked, whoever runs it.
DWORD Granted(DWORD asked)
{
    return asked;
}
#else
// The class this process would get for `asked`: the strongest, from it down,
// that the system lets a scratch thread take.
DWORD Granted(DWORD asked)
{
    DWORD granted = IDLE_PRIORITY_CLASS;
    std::thread([asked, &granted] {
        const std::pair<DWORD, int> nices[] = {
            {HIGH_PRIORITY_CLASS, -10}, {ABOVE_NORMAL_PRIORITY_CLASS, -5}, {NORMAL_PRIORITY_CLASS, 0},
            {BELOW_NORMAL_PRIORITY_CLASS, 5}, {IDLE_PRIORITY_CLASS, 19},
        };
        if (asked == REALTIME_PRIORITY_CLASS) {
            sched_param rt{};
            rt.sched_priority = 1;
            if (sched_setscheduler(0, SCHED_FIFO, &rt) == 0) {
                granted = REALTIME_PRIORITY_CLASS;
                return;
            }
        }
        bool reached = false;
        for (const auto& [priorityClass, nice] : nices) {
            reached = reached || priorityClass == asked || asked == REALTIME_PRIORITY_CLASS;
            if (reached && setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), nice) == 0) {
                granted = priorityClass;
                return;
            }
        }
    }).join();
    return granted;
}
#endif

// Every class is accepted (TRUE), and GetPriorityClass reports the class in
// effect: as asked where the system grants it (under Wine, or as root), else
// the strongest weaker one it grants. Strongest first, so that a lowering
// the system will not undo comes last.
TEST(PriorityClassTest, ReportsTheGrantedClass)
{
    HANDLE self = GetCurrentProcess();
    for (DWORD asked : CLASSES) {
        const DWORD expected = Granted(asked);
        EXPECT_EQ(SetPriorityClass(self, asked), TRUE) << std::hex << asked;
        EXPECT_EQ(GetPriorityClass(self), expected) << "asked 0x" << std::hex << asked;
    }
    const DWORD back = Granted(NORMAL_PRIORITY_CLASS);
    EXPECT_EQ(SetPriorityClass(self, NORMAL_PRIORITY_CLASS), TRUE);
    EXPECT_EQ(GetPriorityClass(self), back);
}

// A class the platform does not know is refused and changes nothing.
TEST(PriorityClassTest, UnknownClassRefused)
{
    HANDLE self = GetCurrentProcess();
    const DWORD before = GetPriorityClass(self);
    EXPECT_EQ(SetPriorityClass(self, 0x12345), FALSE);
    EXPECT_EQ(GetPriorityClass(self), before);
}

// The module handle of the program itself, none for another module; the
// tick counter moves by at least the time slept, less one platform tick.
TEST(ProcessTest, ModuleAndTicks)
{
    EXPECT_NE(GetModuleHandleA(nullptr), nullptr);
    EXPECT_EQ(GetModuleHandleA("no-such-module.dll"), nullptr);
    const DWORD before = GetTickCount();
    Sleep(40);
    EXPECT_GE(GetTickCount() - before, 24u);
}

// ExitProcess ends the process with the code given, at once.
TEST(ProcessDeathTest, ExitProcessGivesItsCode)
{
    EXPECT_EXIT(ExitProcess(3), ::testing::ExitedWithCode(3), "");
}

}  // namespace
