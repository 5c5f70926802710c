// Read by LeakSanitizer at start-up in sanitizer builds, ignored otherwise;
// LSAN_OPTIONS from the environment still adds to it.
extern "C" const char* __lsan_default_options()
{
    return "suppressions=" QISORT_LSAN_SUPPRESSIONS;
}
