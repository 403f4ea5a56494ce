// Linked into every test program of a sanitizer build: the first undefined behaviour stops
// the test, except for the known faults of third-party headers listed in ubsan.supp.
extern "C" const char* __ubsan_default_options() {
    return "halt_on_error=1:print_stacktrace=1:suppressions=" DRUMVOLTA_UBSAN_SUPPRESSIONS;
}
