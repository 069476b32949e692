// Fontconfig, loaded for the controls' text, loses a small block while it
// parses its configuration; in a sanitizer build that would fail the whole
// binary.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
