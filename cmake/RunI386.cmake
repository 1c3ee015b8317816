# Some kernels (virtual machines among them) are built without 32-bit execution.
# There the i386 programs (tests, benchmarks, tools run at build time) run under
# qemu-i386's user-mode emulation instead.
set(_probe_dir ${CMAKE_BINARY_DIR}/i386-probe)
file(WRITE ${_probe_dir}/probe.c "int main(void) { return 0; }\n")
try_compile(_probe_built ${_probe_dir}/build SOURCES ${_probe_dir}/probe.c
            COPY_FILE ${_probe_dir}/probe)
set(VARN_NATIVE_I386 OFF)
if(_probe_built)
  execute_process(COMMAND ${_probe_dir}/probe RESULT_VARIABLE _probe_rc OUTPUT_QUIET ERROR_QUIET)
  if(_probe_rc EQUAL 0)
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
endif()
