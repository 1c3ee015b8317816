/* Linked into every program of a sanitizer build whose kernel runs it natively, where
 * LeakSanitizer checks each program at its end.
 * Mesa's software driver keeps a few blocks for the life of the process (its screen
 * and compiler caches) and is unloaded with the GL context, so by the time the leak
 * check runs the blocks' stacks point into a module that is gone and no suppression can
 * name them. Keeping every unloaded module mapped (a dlclose that leaves the module
 * where it is: these programs end soon after) lets the report name the driver, and
 * blocks allocated through the driver are left out; blocks our own code allocates
 * (their stacks do not pass through the driver) are still checked.
 * C++ with C linkage, as the emulated builds' defaults (asan_under_emulation.cpp). */
extern "C" __attribute__((visibility("default"))) int dlclose(void*) { return 0; }

extern "C" const char* __lsan_default_suppressions() { return "leak:swrast_dri.so\n"; }
