# Fails the configure step on a .cpp that no target builds: the folders' globs pick up
# new files by themselves, but only in the places they look (a test folder needs a
# CMakeLists.txt of its own or a parent's ROOMS; testmode/ globs its top and tools/),
# and a file elsewhere would otherwise go unbuilt and untested without a word.

# varn_check_built_sources(FOLDER...): every .cpp below each FOLDER (relative to the
# project's top) is a source of some target of the project.
function(varn_check_built_sources)
  # One variable per source of any target (a list searched per file would be slow).
  set(_dirs ${PROJECT_SOURCE_DIR})
  while(_dirs)
    list(POP_FRONT _dirs d)
    get_property(_sub DIRECTORY ${d} PROPERTY SUBDIRECTORIES)
    list(APPEND _dirs ${_sub})
    get_property(_targets DIRECTORY ${d} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(t ${_targets})
      get_target_property(_base ${t} SOURCE_DIR)
      foreach(p SOURCES INTERFACE_SOURCES)
        get_target_property(_s ${t} ${p})
        if(NOT _s)
          continue()
        endif()
        foreach(s ${_s})
          if(NOT s MATCHES "^\\$<")
            get_filename_component(s ${s} ABSOLUTE BASE_DIR ${_base})
            set("_built:${s}" 1)
          endif()
        endforeach()
      endforeach()
    endforeach()
  endwhile()
  set(_missing)
  foreach(folder ${ARGN})
    file(GLOB_RECURSE _present CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
    foreach(f ${_present})
      if(NOT DEFINED "_built:${f}")
        file(RELATIVE_PATH r ${PROJECT_SOURCE_DIR} ${f})
        list(APPEND _missing ${r})
      endif()
    endforeach()
  endforeach()
  if(_missing)
    list(JOIN _missing "\n  " _text)
    message(FATAL_ERROR "No target builds these files (a test folder needs a CMakeLists.txt of its own "
                        "calling varn_test, or a place in its parent's ROOMS):\n  ${_text}")
  endif()
endfunction()
