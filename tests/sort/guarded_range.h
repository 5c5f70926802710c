// Room for a range of int32_t values flush against memory that faults on any
// access: a page with no access right below the room and another right
// above it. A routine handed LowFlush(n) or HighFlush(n) that reads or writes
// one element outside the n it was given crashes the test on the spot, with
// or without a sanitizer, natively and under Wine.
#pragma once

#include <cstddef>
#include <cstdint>

class GuardedRange {
public:
    // Room for at least capacity values between the two guard pages.
    explicit GuardedRange(size_t capacity);
    ~GuardedRange();
    GuardedRange(const GuardedRange&) = delete;
    GuardedRange& operator=(const GuardedRange&) = delete;

    // n values whose first element follows the lower guard page directly.
    int32_t* LowFlush(size_t n) const;
    // n values whose last element is followed directly by the upper guard page.
    int32_t* HighFlush(size_t n) const;
    size_t Capacity() const { return capacity_; }

private:
    char* base_ = nullptr;   // the whole mapping, guard pages included
    size_t bytes_ = 0;
    size_t page_ = 0;
    size_t capacity_ = 0;
};
