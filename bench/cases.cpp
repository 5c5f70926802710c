/*
 * Names benchmark groups and cases, finds a group by its name, and reduces a case's timings to
 * nanoseconds per element.
 */
#include "rounds.h"

namespace {

// Indexed by the Group value, so the order must follow that enum.
const char* const GROUP_NAMES[] = {"timing", "large", "cutoff", "shapes", "small"};

}  // namespace

const char* GroupName(Group group)
{
    return GROUP_NAMES[static_cast<int>(group)];
}

bool GroupFromName(const std::string& name, Group* group)
{
    for (int k = 0; k < static_cast<int>(sizeof GROUP_NAMES / sizeof GROUP_NAMES[0]); ++k) {
        if (name == GROUP_NAMES[k]) {
            *group = static_cast<Group>(k);
            return true;
        }
    }
    return false;
}

std::string CaseName(const Case& c)
{
    return std::string(GroupName(c.group)) + "/" + (c.timingData ? "Timing" : ShapeName(c.shape)) + "/" +
           std::to_string(c.n);
}

double NsPerElement(const Case& c, size_t routine)
{
    if (routine >= c.seconds.size() || c.seconds[routine].empty()) {
        return 0;
    }
    // A median of 0.002 s over 10 copies of 1000 elements gives 200.
    return Median(c.seconds[routine]) * 1e9 / (static_cast<double>(c.n) * c.copies);
}
