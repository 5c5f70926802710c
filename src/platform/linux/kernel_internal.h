// Services of the kernel part that the rest of the Linux layer shares.
#pragma once

#include <cstddef>

// If address lies inside a live GlobalAlloc block, stores how many bytes
// from address to the block's end and returns true.
bool QsGlobalBytesFrom(const void* address, size_t* remaining);
