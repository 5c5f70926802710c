/*
 * Measures one sort in a forked child and carries the result back to the parent through a pipe.
 * The child picks the routine's level, copies the data and does a small warm-up sort; only then
 * does it reset the kernel's peak and time-of-peak reading brackets the real sort. That order
 * matters, since whatever is touched after the reset counts as growth. The parent waits for a full
 * report and a clean exit, and otherwise returns the probe with its defaults.
 */
#include "peak_memory.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "alloc_count.h"

namespace {

// Reads a "kB" field of /proc/self/status without touching the heap.
bool ReadStatusKiB(const char* field, int64_t* kib)
{
    const int fd = open("/proc/self/status", O_RDONLY);
    if (fd < 0) {
        return false;
    }
    char text[8192];
    ssize_t got = 0;
    ssize_t r;
    // A read may return only part of the file, so this goes on until end, error or a full buffer,
    // keeping one byte for the terminator.
    while (got < static_cast<ssize_t>(sizeof text) - 1 &&
           (r = read(fd, text + got, sizeof text - 1 - got)) > 0) {
        got += r;
    }
    close(fd);
    text[got] = '\0';
    const size_t len = std::strlen(field);
    for (const char* line = text; *line != '\0';) {
        // The colon test stops a field from matching a longer name that begins with it. For
        // "VmHWM:   5120 kB", len is 5, line[5] is the colon, and strtoll skips the blanks and
        // stops before "kB", giving 5120.
        if (std::strncmp(line, field, len) == 0 && line[len] == ':') {
            *kib = std::strtoll(line + len + 1, nullptr, 10);
            return true;
        }
        const char* next = std::strchr(line, '\n');
        if (next == nullptr) {
            break;
        }
        line = next + 1;
    }
    return false;
}

// Writing 5 to clear_refs drops the peak back to the current RSS.
bool ResetPeak()
{
    const int fd = open("/proc/self/clear_refs", O_WRONLY);
    if (fd < 0) {
        return false;
    }
    const bool ok = write(fd, "5", 1) == 1;
    close(fd);
    return ok;
}

bool WriteAll(int fd, const void* data, size_t size)
{
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t w = write(fd, p, size);
        if (w <= 0) {
            return false;
        }
        p += w;
        size -= static_cast<size_t>(w);
    }
    return true;
}

// Crosses the pipe as raw bytes, which works because both ends are the same program image and no
// member is a pointer.
struct ChildReport {
    bool sorted;
    bool peakKnown;
    uint64_t heapCalls;
    uint64_t heapBytes;
    int64_t peakGrowthKiB;
};

[[noreturn]] void RunChild(int fd, const std::vector<int32_t>& data, const BenchRoutine& routine)
{
    ApplyLevel(routine.id);
    std::vector<int32_t> work(data);  // touched now, so it counts as data
    const int32_t n = static_cast<int32_t>(work.size());
    // A forked child maps code pages on first use; run the code once on a
    // small copy so they are resident before the peak is reset.
    std::vector<int32_t> warm(work.begin(), work.begin() + std::min(n, 4096));
    // The counting calls and the status read below are warmed up as well; their results are thrown
    // away.
    StartAllocCount();
    routine.sort(warm.data(), static_cast<int32_t>(warm.size()), 0);
    StopAllocCount();
    int64_t scratch = 0;
    ReadStatusKiB("VmHWM", &scratch);
    ChildReport report{};
    int64_t before = 0;
    int64_t after = 0;
    const bool reset = ResetPeak() && ReadStatusKiB("VmHWM", &before);
    StartAllocCount();
    routine.sort(work.data(), n, 0);
    const AllocCount heap = StopAllocCount();
    // If the reset failed, no second reading is taken, and the growth below has meaning only when
    // peakKnown is true.
    report.peakKnown = reset && ReadStatusKiB("VmHWM", &after);
    report.peakGrowthKiB = after - before;
    report.heapCalls = heap.calls;
    report.heapBytes = heap.bytes;
    // Order alone would accept lost values: {3, 1, 2} turned into {1, 1, 1} is sorted too.
    report.sorted = std::is_sorted(work.begin(), work.end()) &&
                    Fingerprint(work.data(), n) == Fingerprint(data.data(), n);
    // _exit skips the exit handlers and stream buffers inherited from the parent, which would
    // otherwise run or be flushed twice.
    _exit(WriteAll(fd, &report, sizeof report) ? 0 : 1);
}

}  // namespace

MemoryProbe ProbeSortMemory(const std::vector<int32_t>& data, const BenchRoutine& routine)
{
    MemoryProbe probe;
    int fds[2];
    if (pipe(fds) != 0) {
        return probe;
    }
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return probe;
    }
    if (pid == 0) {
        close(fds[0]);
        RunChild(fds[1], data, routine);
    }
    // While the parent held its own write end open, the loop below would never see end of file if
    // the child died early.
    close(fds[1]);
    ChildReport report{};
    size_t got = 0;
    ssize_t r;
    char* into = reinterpret_cast<char*>(&report);
    while (got < sizeof report && (r = read(fds[0], into + got, sizeof report - got)) > 0) {
        got += static_cast<size_t>(r);
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (got == sizeof report && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        probe.ran = true;
        probe.sorted = report.sorted;
        probe.peakKnown = report.peakKnown;
        probe.heapCalls = report.heapCalls;
        probe.heapBytes = report.heapBytes;
        probe.peakGrowthKiB = report.peakGrowthKiB;
    }
    return probe;
}
