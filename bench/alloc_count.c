/*
 * Replaces the C heap functions with wrappers that tally each request's size and then pass it on
 * to glibc. StartAllocCount opens a window, and StopAllocCount closes it and returns the totals;
 * outside a window the wrappers only forward. The tallies are process-wide atomics, so requests
 * from different threads land in the same totals. Frees are not subtracted, so the result is bytes
 * requested, not bytes live.
 */
#include "alloc_count.h"

#include <errno.h>
#include <stdatomic.h>
#include <stddef.h>

// glibc's own entry points, so the replacements below only add counting.
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void __libc_free(void* block);
void* __libc_memalign(size_t alignment, size_t size);
void* __libc_valloc(size_t size);
void* __libc_pvalloc(size_t size);

static atomic_bool counting;
static atomic_uint_fast64_t calls;
static atomic_uint_fast64_t bytes;

static void Note(size_t size)
{
    if (atomic_load_explicit(&counting, memory_order_relaxed)) {
        atomic_fetch_add_explicit(&calls, 1, memory_order_relaxed);
        atomic_fetch_add_explicit(&bytes, size, memory_order_relaxed);
    }
}

void StartAllocCount(void)
{
    atomic_store(&calls, 0);
    atomic_store(&bytes, 0);
    // The flag goes up last, so the resets above cannot wipe a request that belongs to the new
    // window.
    atomic_store(&counting, 1);
}

struct AllocCount StopAllocCount(void)
{
    atomic_store(&counting, 0);
    struct AllocCount count = {atomic_load(&calls), atomic_load(&bytes)};
    return count;
}

void* malloc(size_t size)
{
    Note(size);
    return __libc_malloc(size);
}

void free(void* block)
{
    __libc_free(block);
}

void* calloc(size_t count, size_t size)
{
    size_t total;
    // An overflowing request still reaches glibc, which refuses it.
    Note(__builtin_mul_overflow(count, size, &total) ? SIZE_MAX : total);
    return __libc_calloc(count, size);
}

void* realloc(void* block, size_t size)
{
    // Counts the whole new size, not the growth: taking a block from 100 to 150 bytes adds 150.
    Note(size);
    return __libc_realloc(block, size);
}

void* memalign(size_t alignment, size_t size)
{
    Note(size);
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size)
{
    Note(size);
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** out, size_t alignment, size_t size)
{
    // On a 64-bit build 24 passes the modulo test, but 24 & 23 is 16, so it is refused as no power
    // of two, before anything is counted.
    if (alignment == 0 || alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) {
        return EINVAL;
    }
    Note(size);
    void* block = __libc_memalign(alignment, size);
    if (block == NULL) {
        return ENOMEM;
    }
    *out = block;
    return 0;
}

void* valloc(size_t size)
{
    Note(size);
    return __libc_valloc(size);
}

void* pvalloc(size_t size)
{
    Note(size);
    return __libc_pvalloc(size);
}
