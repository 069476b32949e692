// fontconfig 2.14 loses a small block while it parses its configuration,
// which the first text a widget draws makes it do; in a sanitizer build
// that would fail the whole binary.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
