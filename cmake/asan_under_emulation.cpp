/* Linked into every program of a sanitizer build that runs under qemu-i386.
 * LeakSanitizer stops the process's threads with ptrace, which user-mode emulation
 * cannot serve, so it would spin forever at exit. The sanitizers read their options
 * from /proc/self/environ, which under qemu is the emulator's, so the setting has to
 * be compiled in. A smaller quarantine keeps long fuzz runs inside the emulated
 * 32-bit address space. Address and undefined-behaviour checks still run.
 * C++ with C linkage: the test programs reuse a precompiled header made for C++
 * alone, and a C source among theirs would ask for a C one that does not exist. */
extern "C" const char* __asan_default_options() { return "detect_leaks=0:quarantine_size_mb=16"; }
