#include "address_space.h"

#include <cstdio>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {
rlimit Saved;
// Room left for small allocations (the recording's strings) but far less
// than the timing block needs.
constexpr uint64_t SLACK = 2u << 20;

// Large blocks straight from the system and back to it when freed: glibc
// would otherwise raise its threshold after the first 10 MB block is freed
// and keep the next one in a heap that an address-space limit cannot take
// back.
#if defined(__GLIBC__)
const bool FixedMmapThreshold = mallopt(M_MMAP_THRESHOLD, 1 << 20) != 0;
#endif
}  // namespace

uint64_t AddressSpaceInUse()
{
    unsigned long long pages = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr) return 0;
    if (std::fscanf(statm, "%llu", &pages) != 1) pages = 0;
    std::fclose(statm);
    return pages * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}

bool ExhaustAddressSpace()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
    if (getrlimit(RLIMIT_AS, &Saved) != 0) return false;
    rlimit tight = Saved;
    tight.rlim_cur = static_cast<rlim_t>(AddressSpaceInUse() + SLACK);
    return setrlimit(RLIMIT_AS, &tight) == 0;
}

void RestoreAddressSpace()
{
    setrlimit(RLIMIT_AS, &Saved);
}
