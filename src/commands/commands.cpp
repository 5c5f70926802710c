#include "commands/commands.h"

#include "commands/output.h"
#include "platform/winapi.h"
#include "sort/sort.h"
#include "support/support.h"

const char DIALOG_TITLE[] = "Hybrid Quick/Insertion Sort";
const char NO_MEMORY_TEXT[] = "Not enough memory";

const int32_t TestValues[TEST_COUNT] = {
    48, 47, 46, 45, 44, 43, 42, 41, 40, 39, 38, 37, 36, 35, 34, 33,
    32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17,
    16, 15, 14, 13, 12, 11, 10, 9,  8,  7,  6,  5,  4,  3,  2,  1,
};
int32_t WorkValues[TEST_COUNT];
char NumberText[NUMBER_TEXT_SIZE];
char QuickSortResult[RESULT_TEXT_SIZE];
char QiSortResult[RESULT_TEXT_SIZE];

namespace {

typedef void (*SortRoutine)(int32_t*, int32_t, int32_t);

// The block never overlaps the generator's state; saying so lets the state
// stay in a register for the whole fill instead of a store and reload per
// draw. The values and the final state are the same. Kept out of line: the
// compiler forgets the promise when it inlines the loop.
__attribute__((noinline)) void FillTimingValues(int32_t* __restrict values)
{
    for (int32_t k = 0; k < TIMING_COUNT; ++k) {
        values[k] = static_cast<int32_t>(Random(TIMING_RANGE));
    }
}

// Only the sort lies between the two tick readings. The box is shown while
// still at real-time priority; priority drops to normal only after it.
void TimeSort(SortRoutine sort, char* result, const char* caption)
{
    SeedRandom(TIMING_SEED);
    HGLOBAL block = GlobalAlloc(GMEM_ZEROINIT, sizeof(int32_t) * TIMING_COUNT);
    if (block == nullptr) {
        // Neither fill nor sort; say so instead of showing a time.
        ShowResult(NO_MEMORY_TEXT, caption);
        SetPriorityClass(GetCurrentProcess(), NORMAL_PRIORITY_CLASS);
        return;
    }
    int32_t* values = static_cast<int32_t*>(block);
    FillTimingValues(values);
    SetPriorityClass(GetCurrentProcess(), REALTIME_PRIORITY_CLASS);
    const DWORD t0 = GetTickCount();
    sort(values, 0, TIMING_COUNT);
    const uint32_t elapsed = static_cast<uint32_t>(GetTickCount() - t0);  // wrap-safe
    IntToDecimal(static_cast<int32_t>(elapsed), result);
    ShowResult(result, caption);
    GlobalFree(block);
    SetPriorityClass(GetCurrentProcess(), NORMAL_PRIORITY_CLASS);
}

}  // namespace

void TestQuickSort()
{
    for (int32_t k = 0; k < TEST_COUNT; ++k) {
        WorkValues[k] = TestValues[k];
    }
    // The hybrid routine, whatever the button says.
    QiSort(WorkValues, 0, TEST_COUNT);
    char listText[LIST_TEXT_SIZE];
    listText[0] = '\0';
    for (int32_t k = 0; k < TEST_COUNT; ++k) {
        IntToDecimal(WorkValues[k], NumberText);
        AppendStrings(1, listText, NumberText);
        if (k + 1 < TEST_COUNT) {
            AppendStrings(1, listText, ".");
        }
    }
    SetOutputText(listText);
}

void TimeQuickSort()
{
    TimeSort(QuickSort, QuickSortResult, "quicksort");
}

void TimeQiSort()
{
    TimeSort(QiSort, QiSortResult, "qisort");
}

void Test4()
{
    SetCaption("ID 104");
    SetStatusPart(3, "Test 4");
    SetOutputText("The 4th button was pressed");
}

void Test5()
{
    SetCaption("ID 105");
    SetStatusPart(4, "Test 5");
    SetOutputText("OK, you pressed button 5");
}

void Reset()
{
    SetOutputText(nullptr);
    for (int32_t part = 0; part <= 4; ++part) {
        SetStatusPart(part, nullptr);
    }
    SetCaption(DIALOG_TITLE);
}
