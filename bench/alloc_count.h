// Heap use inside a window. malloc and its relatives are replaced for the
// whole binary, so operator new, glibc's qsort buffer and any other heap
// request made between Start and Stop is seen.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

struct AllocCount {
    uint64_t calls;
    uint64_t bytes;
};

void StartAllocCount(void);
struct AllocCount StopAllocCount(void);

#ifdef __cplusplus
}
#endif
