// The instrumented standalone application's own defaults, for its start-and-quit check (a script,
// whose environment the test folder sets) and for anyone who starts it by hand: the options the
// address tree's other checks without leak reports run with (CMakeLists.txt passes them).
extern "C" const char* __asan_default_options();

extern "C" __attribute__ ((visibility ("default"), used, no_sanitize ("address"))) const char* __asan_default_options()
{
    return TORVANE_ASAN_DEFAULT_OPTIONS;
}
