/*
 * Maps one block as guard page, room, guard page, and takes all access away from the outer two.
 * The constructor does the mapping, the Flush methods only compute addresses inside it, and the
 * destructor releases the whole. A failed setup call or an n beyond the capacity aborts the
 * process.
 */
#include "guarded_range.h"

#include <cstdio>
#include <cstdlib>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "GuardedRange: %s failed\n", what);
    std::abort();
}

size_t PageSize()
{
#if defined(_WIN32)
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwPageSize;
#else
    return static_cast<size_t>(sysconf(_SC_PAGESIZE));
#endif
}

char* Map(size_t bytes)
{
#if defined(_WIN32)
    void* p = VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (p == nullptr) Fail("VirtualAlloc");
#else
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) Fail("mmap");
#endif
    return static_cast<char*>(p);
}

void Forbid(char* page, size_t bytes)
{
#if defined(_WIN32)
    DWORD old = 0;
    if (!VirtualProtect(page, bytes, PAGE_NOACCESS, &old)) Fail("VirtualProtect");
#else
    if (mprotect(page, bytes, PROT_NONE) != 0) Fail("mprotect");
#endif
}

void Unmap(char* base, size_t bytes)
{
#if defined(_WIN32)
    (void)bytes;
    // MEM_RELEASE demands a size of 0 and the address VirtualAlloc returned.
    VirtualFree(base, 0, MEM_RELEASE);
#else
    munmap(base, bytes);
#endif
}

}  // namespace

GuardedRange::GuardedRange(size_t capacity)
{
    page_ = PageSize();
    // Rounded up because protection works on whole pages: with 4096-byte pages, 1025 values need
    // 4100 bytes and get 8192.
    const size_t room = (capacity * sizeof(int32_t) + page_ - 1) / page_ * page_;
    bytes_ = room + 2 * page_;
    base_ = Map(bytes_);
    Forbid(base_, page_);
    Forbid(base_ + page_ + room, page_);
    // Counted from the rounded room, not the request, so that HighFlush's ranges end exactly at
    // the upper guard.
    capacity_ = room / sizeof(int32_t);
}

GuardedRange::~GuardedRange()
{
    Unmap(base_, bytes_);
}

int32_t* GuardedRange::LowFlush(size_t n) const
{
    if (n > capacity_) Fail("LowFlush beyond the capacity");
    return reinterpret_cast<int32_t*>(base_ + page_);
}

int32_t* GuardedRange::HighFlush(size_t n) const
{
    if (n > capacity_) Fail("HighFlush beyond the capacity");
    // With a capacity of 1024, n = 10 starts at index 1014; n = 0 gives the guard page's own
    // address.
    return reinterpret_cast<int32_t*>(base_ + page_) + (capacity_ - n);
}
