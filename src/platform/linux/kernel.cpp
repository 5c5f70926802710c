// Kernel calls over POSIX.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>
#include <map>
#include <mutex>
#include <set>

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

// Live GlobalAlloc blocks by address, so the template reader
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
    case ABOVE_NORMAL_PRIORITY_CLASS: return -5;
    case HIGH_PRIORITY_CLASS: return -10;
    default: return 0;
    }
}

// SCHED_FIFO priority for the real-time class: mid-range, so the kernel's own
// real-time threads still outrank a long sort.
constexpr int REALTIME_FIFO_PRIORITY = 50;

// Strongest first: a class that some thread refuses falls back along this
// order. Raising the nice value is never refused, so the last one holds.
const DWORD CLASSES_BY_STRENGTH[] = {
    REALTIME_PRIORITY_CLASS, HIGH_PRIORITY_CLASS,        ABOVE_NORMAL_PRIORITY_CLASS,
    NORMAL_PRIORITY_CLASS,   BELOW_NORMAL_PRIORITY_CLASS, IDLE_PRIORITY_CLASS,
};

// A thread that ended since it was listed (ESRCH) has nothing to refuse.
bool PutThreadInClass(pid_t tid, DWORD priorityClass)
{
    int result = 0;
    if (priorityClass == REALTIME_PRIORITY_CLASS) {
        sched_param rt{};
        rt.sched_priority = REALTIME_FIFO_PRIORITY;
        result = sched_setscheduler(tid, SCHED_FIFO, &rt);
    } else {
        sched_param normal{};
        result = sched_setscheduler(tid, SCHED_OTHER, &normal);
        if (result == 0) {
            result = setpriority(PRIO_PROCESS, static_cast<id_t>(tid), NiceFor(priorityClass));
        }
    }
    return result == 0 || errno == ESRCH;
}

// Priority is per thread on Linux, per process on Windows: every thread of
// the process gets the class, or the call reports a refusal. Listing again
// until no new thread shows up catches threads started meanwhile by a thread
// not yet moved; a few rounds bound it against a process that never stops
// starting threads.
bool PutEveryThreadInClass(DWORD priorityClass)
{
    constexpr int MAX_ROUNDS = 8;
    std::set<pid_t> moved;
    for (int round = 0; round < MAX_ROUNDS; ++round) {
        DIR* tasks = opendir("/proc/self/task");
        if (tasks == nullptr) {
            return PutThreadInClass(0, priorityClass);
        }
        bool found = false;
        bool refused = false;
        while (dirent* entry = readdir(tasks)) {
            if (entry->d_name[0] < '0' || entry->d_name[0] > '9') {
                continue;
            }
            const pid_t tid = static_cast<pid_t>(std::atoi(entry->d_name));
            if (!moved.insert(tid).second) {
                continue;
            }
            found = true;
            if (!PutThreadInClass(tid, priorityClass)) {
                refused = true;
                break;
            }
        }
        closedir(tasks);
        if (refused) {
            return false;
        }
        if (!found) {
            break;
        }
    }
    return true;
}

// The ANSI code page is Windows-1252, as the platform gives a program in the
// C and Western locales: one UTF-16 unit per byte, with 0x80-0x9F holding
// punctuation and letters rather than control codes (five of them unassigned,
// which the platform passes through as the same code points).
constexpr UINT ANSI_CODE_PAGE = 1252;
const char16_t ANSI_HIGH_CONTROLS[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char16_t AnsiToUnit(unsigned char byte)
{
    return byte >= 0x80 && byte < 0xA0 ? ANSI_HIGH_CONTROLS[byte - 0x80] : byte;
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

// Every block is fixed: locking gives its address and counts nothing.
LPVOID GlobalLock(HGLOBAL memory)
{
    std::lock_guard<std::mutex> hold(BlocksLock);
    return Blocks().count(static_cast<const char*>(memory)) != 0 ? memory : nullptr;
}

BOOL GlobalUnlock(HGLOBAL /*memory*/)
{
    return FALSE;  // as for a fixed block: no lock count left
}

UINT GetACP(void)
{
    return ANSI_CODE_PAGE;
}

int MultiByteToWideChar(UINT codePage, DWORD /*flags*/, LPCSTR text, int textLength,
                        LPWSTR wide, int wideLength)
{
    if (codePage != CP_ACP || text == nullptr || textLength == 0 || textLength < -1 ||
        wideLength < 0) {
        return 0;
    }
    // With -1 the NUL is converted too.
    const size_t count = textLength == -1 ? std::strlen(text) + 1 : static_cast<size_t>(textLength);
    if (wideLength == 0) {
        return static_cast<int>(count);  // only the size asked for
    }
    if (count > static_cast<size_t>(wideLength)) {
        return 0;  // buffer too small
    }
    for (size_t k = 0; k < count; ++k) {
        wide[k] = AnsiToUnit(static_cast<unsigned char>(text[k]));
    }
    return static_cast<int>(count);
}

// Units the code page lacks become the default character '?' (the platform
// also maps some of them to a look-alike letter; this layer does not).
int WideCharToMultiByte(UINT codePage, DWORD /*flags*/, LPCWSTR wide, int wideLength, LPSTR text,
                        int textLength, LPCSTR defaultChar, LPBOOL usedDefaultChar)
{
    if (codePage != CP_ACP || wide == nullptr || wideLength == 0 || wideLength < -1 || textLength < 0) {
        return 0;
    }
    size_t count = 0;
    if (wideLength == -1) {
        while (wide[count] != 0) {
            ++count;
        }
        ++count;  // the NUL too
    } else {
        count = static_cast<size_t>(wideLength);
    }
    if (textLength == 0) {
        return static_cast<int>(count);
    }
    if (count > static_cast<size_t>(textLength)) {
        return 0;
    }
    const char fallback = defaultChar != nullptr ? *defaultChar : '?';
    bool usedDefault = false;
    for (size_t k = 0; k < count; ++k) {
        const char16_t unit = static_cast<char16_t>(wide[k]);
        int byte = -1;
        if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) {
            byte = unit;
        } else {
            for (int b = 0; b < 32; ++b) {
                if (ANSI_HIGH_CONTROLS[b] == unit) {
                    byte = 0x80 + b;
                    break;
                }
            }
        }
        if (byte < 0) {
            usedDefault = true;
            text[k] = fallback;
        } else {
            text[k] = static_cast<char>(byte);
        }
    }
    if (usedDefaultChar != nullptr) {
        *usedDefaultChar = usedDefault ? TRUE : FALSE;
    }
    return static_cast<int>(count);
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

// Threads are never left in mixed classes: the strongest class, from the one
// asked for down, that every thread accepts is given to all. Real time asked
// for and a weaker class granted succeeds, as on the platform, where a process
// without the privilege gets the high class instead.
BOOL SetPriorityClass(HANDLE process, DWORD priorityClass)
{
    if (process != CURRENT_PROCESS) {
        return FALSE;
    }
    const DWORD* const end = std::end(CLASSES_BY_STRENGTH);
    const DWORD* asked = std::find(std::begin(CLASSES_BY_STRENGTH), end, priorityClass);
    if (asked == end) {
        return FALSE;
    }
    try {
        for (const DWORD* candidate = asked; candidate != end; ++candidate) {
            if (PutEveryThreadInClass(*candidate)) {
                return candidate == asked || priorityClass == REALTIME_PRIORITY_CLASS ? TRUE : FALSE;
            }
        }
    } catch (...) {
        // Out of memory for the list of threads moved so far.
    }
    return FALSE;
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

void Sleep(DWORD milliseconds)
{
    timespec wait{static_cast<time_t>(milliseconds / 1000u),
                  static_cast<long>(milliseconds % 1000u) * 1000000L};
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    }
}
