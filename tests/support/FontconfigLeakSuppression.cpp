// Fontconfig, loaded for the text of the windows and alerts the interface
// tests show, loses a small block while it parses its configuration; in a
// sanitizer build that would fail the whole binary. One definition serves
// every test of the binary.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
