// The kernel part: the ANSI code page's conversions, on both platforms, and
// the priority classes over Linux's per-thread scheduling.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/winapi.h"

#if !defined(_WIN32)
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <dirent.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>
#endif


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

#if !defined(_WIN32)
// Native only: Windows keeps one class per process, so there is nothing to
// mix; under Wine a class is a number the scheduler never sees.

std::vector<pid_t> Threads()
{
    std::vector<pid_t> tids;
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr) return tids;
    while (dirent* entry = readdir(tasks)) {
        if (entry->d_name[0] >= '0' && entry->d_name[0] <= '9') tids.push_back(std::stoi(entry->d_name));
    }
    closedir(tasks);
    return tids;
}

// One thread's scheduling: the policy, its real-time priority and nice value.
struct Scheduling {
    int policy;
    int rtPriority;
    int nice;
    bool operator==(const Scheduling& o) const
    {
        return policy == o.policy && rtPriority == o.rtPriority && nice == o.nice;
    }
};

std::ostream& operator<<(std::ostream& out, const Scheduling& s)
{
    return out << "{policy " << s.policy << ", rt " << s.rtPriority << ", nice " << s.nice << "}";
}

bool ReadScheduling(pid_t tid, Scheduling* out)
{
    sched_param param{};
    out->policy = sched_getscheduler(tid);
    if (out->policy < 0 || sched_getparam(tid, &param) != 0) return false;
    out->rtPriority = param.sched_priority;
    errno = 0;
    out->nice = getpriority(PRIO_PROCESS, static_cast<id_t>(tid));
    return errno == 0;
}

// What the OS grants this process, asked on a scratch thread of its own:
// SCHED_FIFO at all, else the lowest nice value among those of the classes.
struct Granted {
    bool fifo = false;
    int nice = 0;
    DWORD priorityClass = NORMAL_PRIORITY_CLASS;
};

Granted AskTheOs()
{
    Granted granted;
    std::thread([&granted] {
        sched_param rt{};
        rt.sched_priority = 50;
        if (sched_setscheduler(0, SCHED_FIFO, &rt) == 0) {
            granted.fifo = true;
            granted.priorityClass = REALTIME_PRIORITY_CLASS;
            return;
        }
        const std::pair<int, DWORD> classes[] = {{-10, HIGH_PRIORITY_CLASS}, {-5, ABOVE_NORMAL_PRIORITY_CLASS}};
        for (const auto& c : classes) {
            if (setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), c.first) == 0) {
                granted.nice = c.first;
                granted.priorityClass = c.second;
                return;
            }
        }
    }).join();
    return granted;
}

// Threads parked for the length of a test, and optionally one that keeps
// starting threads which end at once, so that some end between being listed
// and being moved.
class PriorityTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        StopChurn();
        {
            std::lock_guard<std::mutex> hold(lock_);
            release_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : parked_) t.join();
        SetPriorityClass(GetCurrentProcess(), NORMAL_PRIORITY_CLASS);
    }

    void Park(int count)
    {
        for (int k = 0; k < count; ++k) {
            parked_.emplace_back([this] {
                std::unique_lock<std::mutex> hold(lock_);
                parkedTids_.push_back(gettid());
                wake_.notify_all();
                wake_.wait(hold, [this] { return release_; });
            });
        }
        std::unique_lock<std::mutex> hold(lock_);
        wake_.wait(hold, [this, count] { return parkedTids_.size() == static_cast<size_t>(count); });
    }

    void StartChurn()
    {
        churn_ = std::thread([this] {
            while (!stopChurn_.load()) std::thread([] {}).join();
        });
    }

    void StopChurn()
    {
        if (churn_.joinable()) {
            stopChurn_ = true;
            churn_.join();
        }
    }

    // Every live thread's scheduling equals `want`.
    void ExpectEveryThread(const Scheduling& want, const char* when)
    {
        for (pid_t tid : Threads()) {
            Scheduling seen{};
            if (!ReadScheduling(tid, &seen)) continue;  // ended meanwhile
            EXPECT_EQ(seen, want) << "thread " << tid << " " << when;
        }
    }

    std::mutex lock_;
    std::condition_variable wake_;
    bool release_ = false;
    std::vector<std::thread> parked_;
    std::vector<pid_t> parkedTids_;
    std::thread churn_;
    std::atomic<bool> stopChurn_{false};
};

const Scheduling NORMAL_SCHEDULING{SCHED_OTHER, 0, 0};

Scheduling RaisedScheduling(const Granted& granted)
{
    return granted.fifo ? Scheduling{SCHED_FIFO, 50, 0} : Scheduling{SCHED_OTHER, 0, granted.nice};
}

// Real time asked for: every thread in the strongest class the OS grants
// (real time as root, the normal class for a user without limits raised), the
// call succeeding either way; normal again puts every thread back.
TEST_F(PriorityTest, EveryThreadInTheGrantedClass)
{
    const Granted granted = AskTheOs();
    Park(3);
    EXPECT_EQ(SetPriorityClass(GetCurrentProcess(), REALTIME_PRIORITY_CLASS), TRUE);
    ExpectEveryThread(RaisedScheduling(granted), "after real time");
    EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), granted.priorityClass);
    EXPECT_EQ(SetPriorityClass(GetCurrentProcess(), NORMAL_PRIORITY_CLASS), TRUE);
    ExpectEveryThread(NORMAL_SCHEDULING, "after normal");
    EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), static_cast<DWORD>(NORMAL_PRIORITY_CLASS));
}

// Threads that end between the listing and the call refuse nothing: the
// threads that stay still share the granted class, round after round.
TEST_F(PriorityTest, ThreadsEndingMeanwhileRefuseNothing)
{
    const Granted granted = AskTheOs();
    Park(3);
    StartChurn();
    for (int round = 0; round < 40; ++round) {
        ASSERT_EQ(SetPriorityClass(GetCurrentProcess(), REALTIME_PRIORITY_CLASS), TRUE) << "round " << round;
        std::vector<pid_t> staying = parkedTids_;
        staying.push_back(gettid());
        for (pid_t tid : staying) {
            Scheduling seen{};
            ASSERT_TRUE(ReadScheduling(tid, &seen));
            ASSERT_EQ(seen, RaisedScheduling(granted)) << "thread " << tid << ", round " << round;
        }
        ASSERT_EQ(SetPriorityClass(GetCurrentProcess(), NORMAL_PRIORITY_CLASS), TRUE) << "round " << round;
    }
    StopChurn();
    SetPriorityClass(GetCurrentProcess(), REALTIME_PRIORITY_CLASS);
    ExpectEveryThread(RaisedScheduling(granted), "after the churn");
}
#endif


}  // namespace
