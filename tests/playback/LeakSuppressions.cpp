// The sanitizer build's leak checker: the font configuration library keeps caches of its own
// for the life of the process; those are not leaks of ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
