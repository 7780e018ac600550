// Allocations that libraries of these tests keep for the life of the process, which the leak
// checker of the sanitizer build is told to pass over: the font database's fontconfig state,
// and the GLib type data of the lunar-calendar reference library.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:libglib-2.0.so\nleak:liblunar-date-3.0.so\n";
}
