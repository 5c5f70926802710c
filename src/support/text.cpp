/*
 * Both functions build text in place, moving a write pointer through the caller's buffer.
 */
#include <cstdarg>

#include "support/support.h"

void IntToDecimal(int32_t value, char* out)
{
    // The digit loop writes nothing for zero, so zero is handled here.
    if (value == 0) {
        out[0] = '0';
        out[1] = '\0';
        return;
    }
    char* digits = out;
    // Unsigned negation is exact for INT32_MIN, whose magnitude has no int32.
    uint32_t magnitude = static_cast<uint32_t>(value);
    if (value < 0) {
        *digits++ = '-';
        magnitude = 0u - magnitude;
    }
    char* end = digits;
    while (magnitude != 0) {
        *end++ = static_cast<char>('0' + magnitude % 10u);
        magnitude /= 10u;
    }
    *end = '\0';
    // Division yields the lowest digit first: 120 stands as "021" until this swap, which leaves
    // the sign alone.
    for (char* a = digits, *b = end - 1; a < b; ++a, --b) {
        const char t = *a;
        *a = *b;
        *b = t;
    }
}

char* AppendStrings(int32_t count, char* dest, ...)
{
    char* tail = dest;
    while (*tail != '\0') {
        ++tail;
    }
    va_list sources;
    va_start(sources, dest);
    for (int32_t k = 0; k < count; ++k) {
        const char* source = va_arg(sources, const char*);
        // Copies the NUL too but leaves tail on it, so the next source overwrites it.
        while ((*tail = *source++) != '\0') {
            ++tail;
        }
    }
    va_end(sources);
    return dest;
}
