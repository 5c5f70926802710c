// Bounds every timed span, outside its clock reads; each program defines
// them: the native bench counts heap use, the Windows one cannot.
#pragma once

#include <cstdint>

void SpanStart();
// The heap bytes asked for since SpanStart (0 where not counted).
uint64_t SpanStop();
