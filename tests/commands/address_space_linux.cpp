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
