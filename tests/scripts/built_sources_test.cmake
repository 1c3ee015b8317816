# cmake/BuiltSources.cmake on a small planted project: configuring fails, naming the
# file, on a .cpp that no target builds, and passes when every .cpp is built.
# cmake -DVARN_SOURCE=<checkout> -DWORK=<empty folder> -P built_sources_test.cmake
set(_src ${WORK}/src)

# The project: testmode/ builds its top (by glob) and tools/tm_fontgen.cpp (by a
# relative path); tests/system/ builds its files and its room varn/.
function(write_project)
  file(REMOVE_RECURSE ${WORK})
  file(WRITE ${_src}/CMakeLists.txt
       "cmake_minimum_required(VERSION 3.25)\n"
       "project(planted LANGUAGES NONE)\n"
       "include(${VARN_SOURCE}/cmake/BuiltSources.cmake)\n"
       "add_subdirectory(testmode)\n"
       "add_subdirectory(tests/system)\n"
       "varn_check_built_sources(testmode tests)\n")
  file(WRITE ${_src}/testmode/CMakeLists.txt
       "file(GLOB _core \${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)\n"
       "add_custom_target(testmode_core SOURCES \${_core})\n"
       "add_library(testmode_hooks INTERFACE)\n"
       "target_sources(testmode_hooks INTERFACE \${CMAKE_CURRENT_SOURCE_DIR}/tm_hooks.cc)\n"
       "add_custom_target(tm_fontgen SOURCES tools/tm_fontgen.cpp)\n")
  file(WRITE ${_src}/tests/system/CMakeLists.txt
       "file(GLOB _t \${CMAKE_CURRENT_SOURCE_DIR}/*.cpp \${CMAKE_CURRENT_SOURCE_DIR}/varn/*.cpp)\n"
       "add_custom_target(test_system SOURCES \${_t})\n")
  foreach(f testmode/tm_main.cpp testmode/tm_hooks.cc testmode/tools/tm_fontgen.cpp tests/system/IzATest.cpp
            tests/system/varn/IzBTest.cpp)
    file(WRITE ${_src}/${f} "int x;\n")
  endforeach()
endfunction()

# Configures the project with `planted` added; `want` is pass or fail.
function(expect planted want)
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
    # CMake rewraps the message: the words and the path, each unbroken.
    string(FIND "${_err}" "No target builds these files" _said)
    string(FIND "${_err}" " ${planted}\n" _named)
    if(_said LESS 0 OR _named LESS 0)
      message(SEND_ERROR "FAILED: the error does not name ${planted}:\n${_err}")
    endif()
  endif()
endfunction()

expect("" pass)
# A header and a file of the room are no unbuilt sources.
expect(tests/system/IzA.h pass)
expect(tests/system/varn/IzCTest.cpp pass)
# A sub-folder of a test folder that is neither a room nor a folder of its own.
expect(tests/system/iz/IzDTest.cpp fail)
# A new test folder without a CMakeLists.txt.
expect(tests/audio/ArTest.cpp fail)
# A new sub-folder of testmode/.
expect(testmode/screens/tm_screen.cpp fail)
expect(testmode/tools/tm_other.cpp fail)
file(REMOVE_RECURSE ${WORK})
