// Services of the kernel part that the rest of the Linux layer shares.
#pragma once

#include <cstddef>

// If address lies inside a live GlobalAlloc block, stores how many bytes
// from address to the block's end and returns true.
bool QsGlobalBytesFrom(const void* address, size_t* remaining);

// As QsGlobalBytesFrom, and also true, with 0 bytes, at the start of a
// zero-byte block, which has no inside but is still a bound.
bool QsGlobalBytesAvailable(const void* address, size_t* remaining);
