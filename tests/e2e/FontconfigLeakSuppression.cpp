// Fontconfig, loaded for the text of the windows under test, loses a small
// block while it parses its configuration; in a sanitizer build that would
// fail every test that lays out text. One definition per test binary.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
