// On a real X display Qt talks to the session bus; libdbus keeps a small
// block for the life of the process, which the leak checker would report.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\nleak:libfontconfig.so\n";
}
