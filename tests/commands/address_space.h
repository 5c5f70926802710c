// Real address-space facts, per platform, for the memory checks.
#pragma once

#include <cstdint>

// Bytes of virtual address space the process has in use now.
uint64_t AddressSpaceInUse();

// Leaves no room for a 10,000,000-byte block until RestoreAddressSpace.
// Returns false if it could not arrange that.
bool ExhaustAddressSpace();
void RestoreAddressSpace();
