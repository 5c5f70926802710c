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
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include "platform/linux/kernel_internal.h"
#include "platform/winapi.h"

namespace {

// Any non-null value serves; callers only pass it back.
char ModuleRecord;
// The platform's pseudo handle for the current process is (HANDLE)-1.
HANDLE const CURRENT_PROCESS = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));

// Blocks this large are mapped straight from the system and unmapped when
// freed, as the platform's heap does with its large blocks: through malloc,
// glibc would raise its own threshold for direct mappings after the first
// such free and keep every later block in a heap it never gives back.
constexpr size_t MAPPED_BLOCK_MIN = 512 * 1024;

// A live GlobalAlloc block: its size and where its bytes came from.
struct BlockRecord {
    size_t bytes;
    bool mapped;
};

// Live GlobalAlloc blocks by address, so the template reader
// can bound their reads without touching memory they do not own.
std::mutex BlocksLock;
std::map<const char*, BlockRecord>& Blocks()
{
    static std::map<const char*, BlockRecord>* blocks = new std::map<const char*, BlockRecord>;
    return *blocks;
}

// A GMEM_MOVEABLE block is reached through a handle of its own, which is not
// its address, and counts its locks, as on the platform.
struct MoveableRecord {
    char* address;  // null for a zero-byte block, which has nothing to lock
    unsigned locks;
};
std::set<MoveableRecord*>& Moveables()
{
    static std::set<MoveableRecord*>* moveables = new std::set<MoveableRecord*>;
    return *moveables;
}

MoveableRecord* MoveableFor(HGLOBAL memory)
{
    auto* record = static_cast<MoveableRecord*>(memory);
    return Moveables().count(record) != 0 ? record : nullptr;
}

// A new zeroed block; BlocksLock is held.
char* NewBlock(size_t bytes)
{
    // A zero-byte block still gets a unique address.
    const size_t size = bytes == 0 ? 1 : bytes;
    const bool mapped = size >= MAPPED_BLOCK_MIN;
    char* block = nullptr;
    if (mapped) {
        void* pages = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        block = pages == MAP_FAILED ? nullptr : static_cast<char*>(pages);
    } else {
        block = static_cast<char*>(std::calloc(1, size));
    }
    if (block == nullptr) {
        return nullptr;
    }
    try {
        Blocks()[block] = BlockRecord{bytes, mapped};
    } catch (...) {
        if (mapped) {
            munmap(block, size);
        } else {
            std::free(block);
        }
        return nullptr;
    }
    return block;
}

// Gives a block back to the system; BlocksLock is held.
bool FreeBlock(char* block)
{
    auto found = Blocks().find(block);
    if (found == Blocks().end()) {
        return false;
    }
    const BlockRecord record = found->second;
    Blocks().erase(found);
    if (record.mapped) {
        munmap(block, record.bytes == 0 ? 1 : record.bytes);
    } else {
        std::free(block);
    }
    return true;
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

// Units outside the code page that the platform writes as a look-alike byte
// (its "best fit") rather than the default character: accented letters as
// the bare letter, typographic signs as their plain ones. Sorted by unit;
// observed from the platform, unit by unit.
struct BestFit {
    char16_t unit;
    unsigned char byte;
};
const BestFit BEST_FIT[] = {
    {0x0100, 0x41}, {0x0101, 0x61}, {0x0102, 0x41}, {0x0103, 0x61}, {0x0104, 0x41}, {0x0105, 0x61}, {0x0106, 0x43},
    {0x0107, 0x63}, {0x0108, 0x43}, {0x0109, 0x63}, {0x010A, 0x43}, {0x010B, 0x63}, {0x010C, 0x43}, {0x010D, 0x63},
    {0x010E, 0x44}, {0x010F, 0x64}, {0x0110, 0xD0}, {0x0111, 0x64}, {0x0112, 0x45}, {0x0113, 0x65}, {0x0114, 0x45},
    {0x0115, 0x65}, {0x0116, 0x45}, {0x0117, 0x65}, {0x0118, 0x45}, {0x0119, 0x65}, {0x011A, 0x45}, {0x011B, 0x65},
    {0x011C, 0x47}, {0x011D, 0x67}, {0x011E, 0x47}, {0x011F, 0x67}, {0x0120, 0x47}, {0x0121, 0x67}, {0x0122, 0x47},
    {0x0123, 0x67}, {0x0124, 0x48}, {0x0125, 0x68}, {0x0126, 0x48}, {0x0127, 0x68}, {0x0128, 0x49}, {0x0129, 0x69},
    {0x012A, 0x49}, {0x012B, 0x69}, {0x012C, 0x49}, {0x012D, 0x69}, {0x012E, 0x49}, {0x012F, 0x69}, {0x0130, 0x49},
    {0x0131, 0x69}, {0x0134, 0x4A}, {0x0135, 0x6A}, {0x0136, 0x4B}, {0x0137, 0x6B}, {0x0139, 0x4C}, {0x013A, 0x6C},
    {0x013B, 0x4C}, {0x013C, 0x6C}, {0x013D, 0x4C}, {0x013E, 0x6C}, {0x0141, 0x4C}, {0x0142, 0x6C}, {0x0143, 0x4E},
    {0x0144, 0x6E}, {0x0145, 0x4E}, {0x0146, 0x6E}, {0x0147, 0x4E}, {0x0148, 0x6E}, {0x014C, 0x4F}, {0x014D, 0x6F},
    {0x014E, 0x4F}, {0x014F, 0x6F}, {0x0150, 0x4F}, {0x0151, 0x6F}, {0x0154, 0x52}, {0x0155, 0x72}, {0x0156, 0x52},
    {0x0157, 0x72}, {0x0158, 0x52}, {0x0159, 0x72}, {0x015A, 0x53}, {0x015B, 0x73}, {0x015C, 0x53}, {0x015D, 0x73},
    {0x015E, 0x53}, {0x015F, 0x73}, {0x0162, 0x54}, {0x0163, 0x74}, {0x0164, 0x54}, {0x0165, 0x74}, {0x0166, 0x54},
    {0x0167, 0x74}, {0x0168, 0x55}, {0x0169, 0x75}, {0x016A, 0x55}, {0x016B, 0x75}, {0x016C, 0x55}, {0x016D, 0x75},
    {0x016E, 0x55}, {0x016F, 0x75}, {0x0170, 0x55}, {0x0171, 0x75}, {0x0172, 0x55}, {0x0173, 0x75}, {0x0174, 0x57},
    {0x0175, 0x77}, {0x0176, 0x59}, {0x0177, 0x79}, {0x0179, 0x5A}, {0x017A, 0x7A}, {0x017B, 0x5A}, {0x017C, 0x7A},
    {0x0180, 0x62}, {0x0189, 0xD0}, {0x0191, 0x83}, {0x0197, 0x49}, {0x019A, 0x6C}, {0x019F, 0x4F}, {0x01A0, 0x4F},
    {0x01A1, 0x6F}, {0x01AB, 0x74}, {0x01AE, 0x54}, {0x01AF, 0x55}, {0x01B0, 0x75}, {0x01B6, 0x7A}, {0x01C0, 0x7C},
    {0x01C3, 0x21}, {0x01CD, 0x41}, {0x01CE, 0x61}, {0x01CF, 0x49}, {0x01D0, 0x69}, {0x01D1, 0x4F}, {0x01D2, 0x6F},
    {0x01D3, 0x55}, {0x01D4, 0x75}, {0x01D5, 0x55}, {0x01D6, 0x75}, {0x01D7, 0x55}, {0x01D8, 0x75}, {0x01D9, 0x55},
    {0x01DA, 0x75}, {0x01DB, 0x55}, {0x01DC, 0x75}, {0x01DE, 0x41}, {0x01DF, 0x61}, {0x01E4, 0x47}, {0x01E5, 0x67},
    {0x01E6, 0x47}, {0x01E7, 0x67}, {0x01E8, 0x4B}, {0x01E9, 0x6B}, {0x01EA, 0x4F}, {0x01EB, 0x6F}, {0x01EC, 0x4F},
    {0x01ED, 0x6F}, {0x01F0, 0x6A}, {0x0261, 0x67}, {0x02B9, 0x27}, {0x02BA, 0x22}, {0x02BC, 0x27}, {0x02C4, 0x5E},
    {0x02C8, 0x27}, {0x02C9, 0xAF}, {0x02CA, 0xB4}, {0x02CB, 0x60}, {0x02CD, 0x5F}, {0x02DA, 0xB0}, {0x0300, 0x60},
    {0x0301, 0xB4}, {0x0302, 0x5E}, {0x0303, 0x7E}, {0x0304, 0xAF}, {0x0305, 0xAF}, {0x0308, 0xA8}, {0x030A, 0xB0},
    {0x030E, 0x22}, {0x0327, 0xB8}, {0x0331, 0x5F}, {0x0332, 0x5F}, {0x037E, 0x3B}, {0x0393, 0x47}, {0x0398, 0x54},
    {0x03A3, 0x53}, {0x03A6, 0x46}, {0x03A9, 0x4F}, {0x03B1, 0x61}, {0x03B2, 0xDF}, {0x03B4, 0x64}, {0x03B5, 0x65},
    {0x03BC, 0xB5}, {0x03C0, 0x70}, {0x03C3, 0x73}, {0x03C4, 0x74}, {0x03C6, 0x66}, {0x04BB, 0x68}, {0x0589, 0x3A},
    {0x066A, 0x25}, {0x2000, 0x20}, {0x2001, 0x20}, {0x2002, 0x20}, {0x2003, 0x20}, {0x2004, 0x20}, {0x2005, 0x20},
    {0x2006, 0x20}, {0x2010, 0x2D}, {0x2011, 0x2D}, {0x2017, 0x3D}, {0x2024, 0xB7}, {0x2032, 0x27}, {0x2035, 0x60},
    {0x2044, 0x2F}, {0x2070, 0xB0}, {0x2074, 0x34}, {0x2075, 0x35}, {0x2076, 0x36}, {0x2077, 0x37}, {0x2078, 0x38},
    {0x207F, 0x6E}, {0x2080, 0x30}, {0x2081, 0x31}, {0x2082, 0x32}, {0x2083, 0x33}, {0x2084, 0x34}, {0x2085, 0x35},
    {0x2086, 0x36}, {0x2087, 0x37}, {0x2088, 0x38}, {0x2089, 0x39}, {0x20A1, 0xA2}, {0x20A4, 0xA3}, {0x20A7, 0x50},
    {0x2102, 0x43}, {0x2107, 0x45}, {0x210A, 0x67}, {0x210B, 0x48}, {0x210C, 0x48}, {0x210D, 0x48}, {0x210E, 0x68},
    {0x2110, 0x49}, {0x2111, 0x49}, {0x2112, 0x4C}, {0x2113, 0x6C}, {0x2115, 0x4E}, {0x2118, 0x50}, {0x2119, 0x50},
    {0x211A, 0x51}, {0x211B, 0x52}, {0x211C, 0x52}, {0x211D, 0x52}, {0x2124, 0x5A}, {0x2128, 0x5A}, {0x212A, 0x4B},
    {0x212B, 0xC5}, {0x212C, 0x42}, {0x212D, 0x43}, {0x212E, 0x65}, {0x212F, 0x65}, {0x2130, 0x45}, {0x2131, 0x46},
    {0x2133, 0x4D}, {0x2134, 0x6F}, {0x2205, 0xD8}, {0x2212, 0x2D}, {0x2213, 0xB1}, {0x2215, 0x2F}, {0x2216, 0x5C},
    {0x2217, 0x2A}, {0x2218, 0xB0}, {0x2219, 0xB7}, {0x221A, 0x76}, {0x221E, 0x38}, {0x2223, 0x7C}, {0x2229, 0x6E},
    {0x2236, 0x3A}, {0x223C, 0x7E}, {0x2248, 0x98}, {0x2261, 0x3D}, {0x2264, 0x3D}, {0x2265, 0x3D}, {0x226A, 0xAB},
    {0x226B, 0xBB}, {0x22C5, 0xB7}, {0x2302, 0xA6}, {0x2303, 0x5E}, {0x2310, 0xAC}, {0x2320, 0x28}, {0x2321, 0x29},
    {0x2329, 0x3C}, {0x232A, 0x3E}, {0x2500, 0x2D}, {0x2502, 0xA6}, {0x250C, 0x2B}, {0x2510, 0x2B}, {0x2514, 0x2B},
    {0x2518, 0x2B}, {0x251C, 0x2B}, {0x2524, 0xA6}, {0x252C, 0x2D}, {0x2534, 0x2D}, {0x253C, 0x2B}, {0x2550, 0x2D},
    {0x2551, 0xA6}, {0x2552, 0x2B}, {0x2553, 0x2B}, {0x2554, 0x2B}, {0x2555, 0x2B}, {0x2556, 0x2B}, {0x2557, 0x2B},
    {0x2558, 0x2B}, {0x2559, 0x2B}, {0x255A, 0x2B}, {0x255B, 0x2B}, {0x255C, 0x2B}, {0x255D, 0x2B}, {0x255E, 0xA6},
    {0x255F, 0xA6}, {0x2560, 0xA6}, {0x2561, 0xA6}, {0x2562, 0xA6}, {0x2563, 0xA6}, {0x2564, 0x2D}, {0x2565, 0x2D},
    {0x2566, 0x2D}, {0x2567, 0x2D}, {0x2568, 0x2D}, {0x2569, 0x2D}, {0x256A, 0x2B}, {0x256B, 0x2B}, {0x256C, 0x2B},
    {0x2580, 0xAF}, {0x2584, 0x5F}, {0x2588, 0xA6}, {0x258C, 0xA6}, {0x2590, 0xA6}, {0x2591, 0xA6}, {0x2592, 0xA6},
    {0x2593, 0xA6}, {0x25A0, 0xA6}, {0x263C, 0xA4}, {0x2758, 0x7C}, {0x3000, 0x20}, {0x3008, 0x3C}, {0x3009, 0x3E},
    {0x300A, 0xAB}, {0x300B, 0xBB}, {0x301A, 0x5B}, {0x301B, 0x5D}, {0x30FB, 0xB7},
};
// Full-width forms of ASCII are the ASCII characters.
constexpr char16_t FULLWIDTH_FIRST = 0xFF01;
constexpr char16_t FULLWIDTH_LAST = 0xFF5E;
constexpr char16_t FULLWIDTH_OFFSET = 0xFEE0;

char16_t AnsiToUnit(unsigned char byte)
{
    return byte >= 0x80 && byte < 0xA0 ? ANSI_HIGH_CONTROLS[byte - 0x80] : byte;
}

// The byte for a unit, exact or best fit; -1 for none.
int UnitToAnsi(char16_t unit)
{
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) {
        return unit;
    }
    for (int b = 0; b < 32; ++b) {
        if (ANSI_HIGH_CONTROLS[b] == unit) {
            return 0x80 + b;
        }
    }
    if (unit >= FULLWIDTH_FIRST && unit <= FULLWIDTH_LAST) {
        return unit - FULLWIDTH_OFFSET;
    }
    const BestFit* end = std::end(BEST_FIT);
    const BestFit* fit = std::lower_bound(std::begin(BEST_FIT), end, unit,
                                          [](const BestFit& row, char16_t u) { return row.unit < u; });
    return fit != end && fit->unit == unit ? fit->byte : -1;
}

// The ANSI code page by name or by its number.
bool IsAnsiCodePage(UINT codePage)
{
    return codePage == CP_ACP || codePage == ANSI_CODE_PAGE;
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
    if (offset >= after->second.bytes) {
        return false;
    }
    *remaining = after->second.bytes - offset;
    return true;
}

bool QsGlobalBytesAvailable(const void* address, size_t* remaining)
{
    {
        std::lock_guard<std::mutex> hold(BlocksLock);
        auto found = Blocks().find(static_cast<const char*>(address));
        if (found != Blocks().end()) {
            *remaining = found->second.bytes;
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

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes)
{
    std::lock_guard<std::mutex> hold(BlocksLock);
    if ((flags & GMEM_MOVEABLE) == 0) {
        return NewBlock(bytes);
    }
    char* block = nullptr;
    if (bytes != 0 && (block = NewBlock(bytes)) == nullptr) {
        return nullptr;
    }
    try {
        auto* record = new MoveableRecord{block, 0};
        Moveables().insert(record);
        return record;
    } catch (...) {
        if (block != nullptr) FreeBlock(block);
        return nullptr;
    }
}

// A locked moveable block is freed all the same, as on the platform.
HGLOBAL GlobalFree(HGLOBAL memory)
{
    if (memory == nullptr) {
        return nullptr;
    }
    std::lock_guard<std::mutex> hold(BlocksLock);
    if (MoveableRecord* record = MoveableFor(memory)) {
        Moveables().erase(record);
        if (record->address != nullptr) FreeBlock(record->address);
        delete record;
        return nullptr;
    }
    // Not ours: fail as the platform does, by returning it.
    return FreeBlock(static_cast<char*>(memory)) ? nullptr : memory;
}

LPVOID GlobalLock(HGLOBAL memory)
{
    std::lock_guard<std::mutex> hold(BlocksLock);
    if (MoveableRecord* record = MoveableFor(memory)) {
        if (record->address != nullptr) ++record->locks;
        return record->address;
    }
    return Blocks().count(static_cast<const char*>(memory)) != 0 ? memory : nullptr;
}

// TRUE while a moveable block stays locked; a fixed block always answers
// TRUE, as the platform's does.
BOOL GlobalUnlock(HGLOBAL memory)
{
    std::lock_guard<std::mutex> hold(BlocksLock);
    if (MoveableRecord* record = MoveableFor(memory)) {
        if (record->locks == 0) return FALSE;
        return --record->locks > 0 ? TRUE : FALSE;
    }
    return Blocks().count(static_cast<const char*>(memory)) != 0 ? TRUE : FALSE;
}

UINT GetACP(void)
{
    return ANSI_CODE_PAGE;
}

int MultiByteToWideChar(UINT codePage, DWORD /*flags*/, LPCSTR text, int textLength,
                        LPWSTR wide, int wideLength)
{
    if (!IsAnsiCodePage(codePage) || text == nullptr || textLength == 0 || wideLength < 0) {
        return 0;
    }
    // Any negative length, as on the platform, means up to and with the NUL.
    const size_t count = textLength < 0 ? std::strlen(text) + 1 : static_cast<size_t>(textLength);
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

// Units the code page lacks become their best fit, else the default
// character ('?' unless one is given), which *usedDefaultChar reports.
int WideCharToMultiByte(UINT codePage, DWORD /*flags*/, LPCWSTR wide, int wideLength, LPSTR text,
                        int textLength, LPCSTR defaultChar, LPBOOL usedDefaultChar)
{
    if (!IsAnsiCodePage(codePage) || wide == nullptr || wideLength == 0 || textLength < 0) {
        return 0;
    }
    size_t count = 0;
    if (wideLength < 0) {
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
        const int byte = UnitToAnsi(static_cast<char16_t>(wide[k]));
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

// Milliseconds from a monotonic clock: finer than the platform's tick of 10
// to 16 ms, which only makes the program's timings more precise.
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
// asked for down, that every thread accepts is given to all, and the call
// succeeds. So the platform answers for real time without the privilege (the
// process gets a weaker class); here the same holds for any class the system
// refuses, such as a raise, or a return to normal after a lowering, by a user
// without a raised nice limit. GetPriorityClass then reports the class in
// effect, which is what a program can rely on.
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
                return TRUE;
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
