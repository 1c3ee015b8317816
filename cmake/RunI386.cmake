# Some kernels (virtual machines among them) are built without 32-bit execution.
# There the i386 programs (tests, benchmarks, tools run at build time) run under
# qemu-i386's user-mode emulation instead. VARN_EMULATE_I386=ON takes that path on a
# kernel that could run them, to see what such a machine (a CI runner) goes through.
option(VARN_EMULATE_I386 "Run the i386 programs under qemu-i386 even where the kernel runs them" OFF)
set(_probe_dir ${CMAKE_BINARY_DIR}/i386-probe)
file(WRITE ${_probe_dir}/probe.c "int main(void) { return 0; }\n")
try_compile(_probe_built ${_probe_dir}/build SOURCES ${_probe_dir}/probe.c
            COPY_FILE ${_probe_dir}/probe)
set(VARN_NATIVE_I386 OFF)
if(_probe_built)
  execute_process(COMMAND ${_probe_dir}/probe RESULT_VARIABLE _probe_rc OUTPUT_QUIET ERROR_QUIET)
  if(_probe_rc EQUAL 0 AND NOT VARN_EMULATE_I386)
    set(VARN_NATIVE_I386 ON)
  endif()
endif()
if(NOT VARN_NATIVE_I386)
  find_program(QEMU_I386 qemu-i386)
  if(NOT QEMU_I386)
    message(FATAL_ERROR "This kernel cannot run 32-bit programs and qemu-i386 is missing (scripts/setup installs it).")
  endif()
  message(STATUS "32-bit programs run under ${QEMU_I386}")
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QEMU_I386})
  if(VARN_SANITIZE OR VARN_FUZZ)
    set(VARN_SANITIZER_DEFAULTS ${CMAKE_CURRENT_LIST_DIR}/asan_under_emulation.cpp)
    # AddressSanitizer lays its shadow out for the 3 GB of user space a 32-bit kernel
    # gives (it asks uname, which qemu answers with i686), while qemu-i386 hands a guest
    # 4 GB and places mappings top-down from just below the stack. Once the hundred-odd
    # MB there and the low 512 MB are used, a large allocation lands above 3 GB, outside
    # the sanitizer's picture of memory, and its allocator stops on a CHECK
    # (asan_poisoning.cpp, "AddrIsInMem"): Mesa in the display tests and the whole
    # programs got there. The sanitizer builds run their programs with a 3 GB guest.
    configure_file(${CMAKE_CURRENT_LIST_DIR}/qemu-i386-3g.in ${CMAKE_BINARY_DIR}/qemu-i386-3g @ONLY
                   FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                   WORLD_EXECUTE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/qemu-i386-3g)
  endif()
endif()
if(VARN_SANITIZE AND VARN_NATIVE_I386)
  set(VARN_SANITIZER_DEFAULTS ${CMAKE_CURRENT_LIST_DIR}/leak_check_defaults.cpp)
endif()
