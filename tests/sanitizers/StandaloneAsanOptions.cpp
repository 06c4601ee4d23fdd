// The instrumented standalone application's own defaults, for its start-and-quit check (a script,
// whose environment the test folder sets) and for anyone who starts it by hand: the options every
// test of the address tree runs with. Leaks at exit are not reported: the framework keeps some
// singletons, and delayed calls still pending at the quit, to the end.
extern "C" const char* __asan_default_options();

extern "C" __attribute__ ((visibility ("default"), used, no_sanitize ("address"))) const char* __asan_default_options()
{
    return "abort_on_error=1:halt_on_error=1:detect_leaks=0";
}
