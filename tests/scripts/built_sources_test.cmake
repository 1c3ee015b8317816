# cmake/BuiltSources.cmake on a small planted project: configuring fails, naming the
# file and where its folder builds from, on a .cpp that no target builds, in any folder
# the project adds, and passes when every .cpp is built.
# cmake -DVARN_SOURCE=<checkout> -DWORK=<empty folder> -P built_sources_test.cmake
set(_src ${WORK}/src)

# The project: testmode/ builds its top (by glob) and tools/tm_fontgen.cpp (by a
# relative path); tests/system/ builds its files and its room varn/; tools/ builds
# mkfs/mkfs.cpp and its manifests/ (by glob); bench/ builds each *_bench.cpp.
function(write_project)
  file(REMOVE_RECURSE ${WORK})
  file(WRITE ${_src}/CMakeLists.txt
       "cmake_minimum_required(VERSION 3.25)\n"
       "project(planted LANGUAGES NONE)\n"
       "include(${VARN_SOURCE}/cmake/BuiltSources.cmake)\n"
       "add_subdirectory(testmode)\n"
       "add_subdirectory(tools)\n"
       "add_subdirectory(tests/system)\n"
       "add_subdirectory(bench)\n"
       "varn_check_built_sources()\n")
  file(WRITE ${_src}/testmode/CMakeLists.txt
       "file(GLOB _core \${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)\n"
       "add_custom_target(testmode_core SOURCES \${_core})\n"
       "add_library(testmode_hooks INTERFACE)\n"
       "target_sources(testmode_hooks INTERFACE \${CMAKE_CURRENT_SOURCE_DIR}/tm_hooks.cc)\n"
       "add_custom_target(tm_fontgen SOURCES tools/tm_fontgen.cpp)\n")
  file(WRITE ${_src}/tools/CMakeLists.txt
       "file(GLOB _m \${CMAKE_CURRENT_SOURCE_DIR}/mkfs/manifests/*.cpp)\n"
       "add_custom_target(mkfs SOURCES mkfs/mkfs.cpp \${_m})\n")
  file(WRITE ${_src}/tests/system/CMakeLists.txt
       "file(GLOB _t \${CMAKE_CURRENT_SOURCE_DIR}/*.cpp \${CMAKE_CURRENT_SOURCE_DIR}/varn/*.cpp)\n"
       "add_custom_target(test_system SOURCES \${_t})\n")
  file(WRITE ${_src}/bench/CMakeLists.txt
       "file(GLOB _b \${CMAKE_CURRENT_SOURCE_DIR}/*_bench.cpp)\n"
       "add_custom_target(benches SOURCES \${_b})\n")
  foreach(f testmode/tm_main.cpp testmode/tm_hooks.cc testmode/tools/tm_fontgen.cpp tools/mkfs/mkfs.cpp
            tools/mkfs/manifests/bank0.cpp tests/system/IzATest.cpp tests/system/varn/IzBTest.cpp
            bench/IzA_bench.cpp)
    file(WRITE ${_src}/${f} "int x;\n")
  endforeach()
endfunction()

# Configures the project with `planted` added; `want` is pass or fail, and a failure
# names the file under the hint of its folder, `hint`.
function(expect planted want)
  set(hint "${ARGN}")
  write_project()
  if(planted)
    file(WRITE ${_src}/${planted} "int y;\n")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${_src} -B ${WORK}/build -G Ninja RESULT_VARIABLE _rc
                  OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
  if(_rc EQUAL 0)
    set(_got pass)
  else()
    set(_got fail)
  endif()
  if(NOT _got STREQUAL want)
    message(SEND_ERROR "FAILED: with '${planted}' the configure should ${want}, did ${_got}:\n${_err}")
  elseif(want STREQUAL "fail")
    # The hint and the path are on lines of their own, which CMake indents but does not
    # rewrap.
    string(FIND "${_err}" "No target builds these files" _said)
    string(FIND "${_err}" "(${hint}):\n" _hinted)
    string(FIND "${_err}" " ${planted}\n" _named)
    if(_said LESS 0 OR _hinted LESS 0 OR _named LESS _hinted)
      message(SEND_ERROR "FAILED: the error does not name ${planted} under '${hint}':\n${_err}")
    endif()
  endif()
endfunction()

set(_tests "a test folder needs a CMakeLists.txt of its own calling varn_test, or a place in its parent's ROOMS")
set(_testmode "testmode/CMakeLists.txt builds the .cpp files at its top and the programs it names")
set(_tools "tools/CMakeLists.txt builds the content kit's rooms, the manifests and the programs it names")
set(_bench "a bench is one file, bench/NAME_bench.cpp; what benches share lives in headers")
expect("" pass)
# A header and a file of the room are no unbuilt sources; nor is a new manifest or bench.
expect(tests/system/IzA.h pass)
expect(tests/system/varn/IzCTest.cpp pass)
expect(tools/mkfs/manifests/bank1.cpp pass)
expect(bench/IzB_bench.cpp pass)
# A sub-folder of a test folder that is neither a room nor a folder of its own.
expect(tests/system/iz/IzDTest.cpp fail ${_tests})
# A new test folder without a CMakeLists.txt.
expect(tests/audio/ArTest.cpp fail ${_tests})
# A new sub-folder of testmode/.
expect(testmode/screens/tm_screen.cpp fail ${_testmode})
expect(testmode/tools/tm_other.cpp fail ${_testmode})
# A file beside a tool that its program does not name; a bench's helper source.
expect(tools/mkfs/mkfs_extra.cpp fail ${_tools})
expect(tools/other/gen.cpp fail ${_tools})
expect(bench/BenchHelper.cpp fail ${_bench})
file(REMOVE_RECURSE ${WORK})
