// LeakSanitizer reads this hook at exit. fontconfig, which Qt loads for
// fonts, keeps its caches until the process ends on purpose.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
