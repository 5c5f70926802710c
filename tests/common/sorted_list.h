// The pane's text after "Test quicksort": 1 to 48 joined by "." (134 characters).
#pragma once

#include <string>

inline std::string SortedListText()
{
    std::string list;
    for (int v = 1; v <= 48; ++v) {
        if (v > 1) list += '.';
        list += std::to_string(v);
    }
    return list;
}
