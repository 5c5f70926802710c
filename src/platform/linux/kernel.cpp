// Kernel calls over POSIX.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <mutex>

#include <dirent.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include "platform/linux/kernel_internal.h"
#include "platform/winapi.h"

namespace {

// Any non-null value serves; callers only pass it back.
char ModuleRecord;
// The platform's pseudo handle for the current process is (HANDLE)-1.
HANDLE const CURRENT_PROCESS = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));

// Live GlobalAlloc blocks by address, so GlobalSize and the template reader
// can bound their reads without touching memory they do not own.
std::mutex BlocksLock;
std::map<const char*, size_t>& Blocks()
{
    static std::map<const char*, size_t>* blocks = new std::map<const char*, size_t>;
    return *blocks;
}

// Nice values for the classes below real time; Windows' HIGH is the strongest
// non-real-time class.
int NiceFor(DWORD priorityClass)
{
    switch (priorityClass) {
    case IDLE_PRIORITY_CLASS: return 19;
    case BELOW_NORMAL_PRIORITY_CLASS: return 5;
    case NORMAL_PRIORITY_CLASS: return 0;
    case ABOVE_NORMAL_PRIORITY_CLASS: return -5;
    case HIGH_PRIORITY_CLASS: return -10;
    default: return -20;  // REALTIME refused: as high as the OS allows
    }
}

// SCHED_FIFO priority for the real-time class: mid-range, so the kernel's own
// real-time threads still outrank a long sort.
constexpr int REALTIME_FIFO_PRIORITY = 50;

// Priority is per thread on Linux, per process on Windows: apply to every
// thread of the process.
template <typename Apply>
bool ForEachThread(Apply apply)
{
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr) {
        return apply(static_cast<pid_t>(0));
    }
    bool all = true;
    while (dirent* entry = readdir(tasks)) {
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9') {
            continue;
        }
        all = apply(static_cast<pid_t>(std::atoi(entry->d_name))) && all;
    }
    closedir(tasks);
    return all;
}

bool SetNiceEverywhere(int nice)
{
    return ForEachThread([nice](pid_t tid) {
        sched_param normal{};
        sched_setscheduler(tid, SCHED_OTHER, &normal);
        return setpriority(PRIO_PROCESS, static_cast<id_t>(tid), nice) == 0;
    });
}

}  // namespace

bool QsGlobalBytesFrom(const void* address, size_t* remaining)
{
    const char* p = static_cast<const char*>(address);
    std::lock_guard<std::mutex> hold(BlocksLock);
    auto& blocks = Blocks();
    auto after = blocks.upper_bound(p);
    if (after == blocks.begin()) {
        return false;
    }
    --after;
    const size_t offset = static_cast<size_t>(p - after->first);
    if (offset >= after->second) {
        return false;
    }
    *remaining = after->second - offset;
    return true;
}

bool QsGlobalBytesAvailable(const void* address, size_t* remaining)
{
    {
        std::lock_guard<std::mutex> hold(BlocksLock);
        auto found = Blocks().find(static_cast<const char*>(address));
        if (found != Blocks().end()) {
            *remaining = found->second;
            return true;
        }
    }
    return QsGlobalBytesFrom(address, remaining);
}

HMODULE GetModuleHandleA(LPCSTR moduleName)
{
    if (moduleName != nullptr) {
        return nullptr;  // only the program itself is known
    }
    return reinterpret_cast<HMODULE>(&ModuleRecord);
}

void ExitProcess(UINT exitCode)
{
    std::exit(static_cast<int>(exitCode));
}

HGLOBAL GlobalAlloc(UINT /*flags*/, SIZE_T bytes)
{
    // Always zeroed; a zero-byte block still gets a unique address.
    char* block = static_cast<char*>(std::calloc(1, bytes == 0 ? 1 : bytes));
    if (block == nullptr) {
        return nullptr;
    }
    try {
        std::lock_guard<std::mutex> hold(BlocksLock);
        Blocks()[block] = bytes;
    } catch (...) {
        std::free(block);
        return nullptr;
    }
    return block;
}

HGLOBAL GlobalFree(HGLOBAL memory)
{
    if (memory == nullptr) {
        return nullptr;
    }
    {
        std::lock_guard<std::mutex> hold(BlocksLock);
        if (Blocks().erase(static_cast<const char*>(memory)) == 0) {
            return memory;  // not ours: fail as the platform does, by returning it
        }
    }
    std::free(memory);
    return nullptr;
}

SIZE_T GlobalSize(HGLOBAL memory)
{
    std::lock_guard<std::mutex> hold(BlocksLock);
    auto found = Blocks().find(static_cast<const char*>(memory));
    return found == Blocks().end() ? 0 : found->second;
}

// The ANSI code page here is the locale's multibyte text, UTF-8 in practice.
// Malformed bytes become U+FFFD, as the platform does without
// MB_ERR_INVALID_CHARS.
int MultiByteToWideChar(UINT /*codePage*/, DWORD /*flags*/, LPCSTR text, int textLength,
                        LPWSTR wide, int wideLength)
{
    if (text == nullptr || textLength == 0 || textLength < -1 || wideLength < 0) {
        return 0;
    }
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    const unsigned char* end = nullptr;
    if (textLength == -1) {
        const unsigned char* q = p;
        while (*q != 0) {
            ++q;
        }
        end = q + 1;  // the NUL is converted too
    } else {
        end = p + textLength;
    }
    int count = 0;
    auto put = [&](char32_t c) -> bool {
        const int units = c > 0xFFFF ? 2 : 1;
        if (wideLength != 0) {
            if (count + units > wideLength) {
                return false;
            }
            if (units == 2) {
                c -= 0x10000;
                wide[count] = static_cast<WCHAR>(0xD800 + (c >> 10));
                wide[count + 1] = static_cast<WCHAR>(0xDC00 + (c & 0x3FF));
            } else {
                wide[count] = static_cast<WCHAR>(c);
            }
        }
        count += units;
        return true;
    };
    // A malformed sequence becomes one U+FFFD for its lead byte with the
    // continuation bytes read so far, or with the first one when that one is
    // out of the lead's range; every byte after it counts on its own.
    auto continuation = [](unsigned char b) { return (b & 0xC0) == 0x80; };
    while (p < end) {
        const unsigned char lead = *p;
        int length = 0;
        unsigned char low = 0x80, high = 0xBF;  // the second byte's range
        if (lead < 0x80) {
            length = 1;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
            high = lead == 0xED ? 0x9F : 0xBF;  // no surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;  // nothing past U+10FFFF
        }
        char32_t c = 0xFFFD;
        int used = 1;
        if (length == 1) {
            c = lead;
        } else if (length > 1 && p + 1 < end && continuation(p[1])) {
            used = 2;
            if (p[1] >= low && p[1] <= high) {
                char32_t value = lead & (0x7F >> length);
                value = (value << 6) | (p[1] & 0x3F);
                while (used < length && p + used < end && continuation(p[used])) {
                    value = (value << 6) | (p[used] & 0x3F);
                    ++used;
                }
                if (used == length) {
                    c = value;
                }
            }
        }
        if (!put(c)) {
            return 0;  // buffer too small
        }
        p += used;
    }
    return count;
}

DWORD GetTickCount(void)
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const uint64_t ms = static_cast<uint64_t>(now.tv_sec) * 1000u +
                        static_cast<uint64_t>(now.tv_nsec) / 1000000u;
    return static_cast<DWORD>(ms);  // wraps like the platform's, every 49.7 days
}

HANDLE GetCurrentProcess(void)
{
    return CURRENT_PROCESS;
}

BOOL SetPriorityClass(HANDLE process, DWORD priorityClass)
{
    if (process != CURRENT_PROCESS) {
        return FALSE;
    }
    switch (priorityClass) {
    case REALTIME_PRIORITY_CLASS: {
        const bool fifo = ForEachThread([](pid_t tid) {
            sched_param rt{};
            rt.sched_priority = REALTIME_FIFO_PRIORITY;
            return sched_setscheduler(tid, SCHED_FIFO, &rt) == 0;
        });
        if (fifo) {
            return TRUE;
        }
        // Refused: take the highest nice value the OS grants instead.
        for (int nice = NiceFor(REALTIME_PRIORITY_CLASS); nice < 0; ++nice) {
            if (SetNiceEverywhere(nice)) {
                return TRUE;
            }
        }
        return FALSE;
    }
    case HIGH_PRIORITY_CLASS:
    case ABOVE_NORMAL_PRIORITY_CLASS:
    case NORMAL_PRIORITY_CLASS:
    case BELOW_NORMAL_PRIORITY_CLASS:
    case IDLE_PRIORITY_CLASS:
        return SetNiceEverywhere(NiceFor(priorityClass)) ? TRUE : FALSE;
    default:
        return FALSE;
    }
}

DWORD GetPriorityClass(HANDLE process)
{
    if (process != CURRENT_PROCESS) {
        return 0;
    }
    const int policy = sched_getscheduler(0);
    if (policy == SCHED_FIFO || policy == SCHED_RR) {
        return REALTIME_PRIORITY_CLASS;
    }
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, 0);
    if (nice <= -10) return HIGH_PRIORITY_CLASS;
    if (nice < 0) return ABOVE_NORMAL_PRIORITY_CLASS;
    if (nice == 0) return NORMAL_PRIORITY_CLASS;
    if (nice < 15) return BELOW_NORMAL_PRIORITY_CLASS;
    return IDLE_PRIORITY_CLASS;
}

DWORD GetCurrentThreadId(void)
{
    return static_cast<DWORD>(gettid());
}

void Sleep(DWORD milliseconds)
{
    timespec wait{static_cast<time_t>(milliseconds / 1000u),
                  static_cast<long>(milliseconds % 1000u) * 1000000L};
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    }
}
