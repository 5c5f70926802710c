#include "address_space.h"

#include <vector>

#include <windows.h>

namespace {
std::vector<void*> Reserved;
// Holes smaller than this stay free for the heap's small allocations.
constexpr SIZE_T SMALLEST_RESERVATION = 1u << 20;
}  // namespace

// Walks the regions rather than asking GlobalMemoryStatusEx, whose figures
// Wine does not keep current.
uint64_t AddressSpaceInUse()
{
    SYSTEM_INFO system{};
    GetSystemInfo(&system);
    uint64_t used = 0;
    const char* address = static_cast<const char*>(system.lpMinimumApplicationAddress);
    MEMORY_BASIC_INFORMATION region{};
    while (address < system.lpMaximumApplicationAddress &&
           VirtualQuery(address, &region, sizeof region) == sizeof region) {
        if (region.State != MEM_FREE) used += region.RegionSize;
        address = static_cast<const char*>(region.BaseAddress) + region.RegionSize;
    }
    return used;
}

bool ExhaustAddressSpace()
{
    for (SIZE_T size = SIZE_T(1) << 30; size >= SMALLEST_RESERVATION; size /= 2) {
        while (void* block = VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_NOACCESS)) {
            Reserved.push_back(block);
        }
    }
    return !Reserved.empty();
}

void RestoreAddressSpace()
{
    for (void* block : Reserved) VirtualFree(block, 0, MEM_RELEASE);
    Reserved.clear();
}
