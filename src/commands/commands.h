// The work behind the dialog's six command buttons and the fixed data they
// use. Each command runs to its end on the caller's thread.
#pragma once

#include <cstdint>

// Control ids of the command buttons; WM_COMMAND's whole wParam equals them.
constexpr int32_t IDC_TEST_QUICKSORT = 101;
constexpr int32_t IDC_TIME_QUICKSORT = 102;
constexpr int32_t IDC_TIME_QISORT = 103;
constexpr int32_t IDC_TEST4 = 104;
constexpr int32_t IDC_TEST5 = 105;
constexpr int32_t IDC_RESET = 106;

constexpr int32_t TEST_COUNT = 48;
constexpr int32_t TIMING_COUNT = 2500000;
constexpr uint32_t TIMING_RANGE = 5000000u;
constexpr uint32_t TIMING_SEED = 87654321u;

constexpr int32_t NUMBER_TEXT_SIZE = 20;
constexpr int32_t RESULT_TEXT_SIZE = 22;
constexpr int32_t LIST_TEXT_SIZE = 260;

// Caption of the dialog, also restored by Reset.
extern const char DIALOG_TITLE[];
// Shown instead of a time when the timing block cannot be obtained.
extern const char NO_MEMORY_TEXT[];

extern const int32_t TestValues[TEST_COUNT];  // 48 down to 1
extern int32_t WorkValues[TEST_COUNT];
extern char NumberText[NUMBER_TEXT_SIZE];
extern char QuickSortResult[RESULT_TEXT_SIZE];
extern char QiSortResult[RESULT_TEXT_SIZE];

// Id 101: QiSort on a copy of TestValues; the sorted list goes to the pane.
void TestQuickSort();
// Id 102 and 103: sort the 2,500,000 seeded values with QuickSort or QiSort
// at real-time priority and show the milliseconds.
void TimeQuickSort();
void TimeQiSort();
// Ids 104, 105, 106: the caption, status bar and pane demonstrations.
void Test4();
void Test5();
void Reset();
