// Linked into the view test programs of a sanitizer build: the graphics stack (dbus, Mesa)
// keeps allocations to the end of the process, which are not ours to report as leaks.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}
