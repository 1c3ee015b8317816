# varn_forbid_together(A B): fails the configure when any target of the tree links
# both A and B, directly or through other libraries. For two builds of the same
# sources whose classes differ in layout: one program holding both would break the
# one-definition rule without a word from the linker.
function(varn_forbid_together a b)
  # After every target exists. A deferred call reads variables when it runs, so the
  # names are written into it now.
  cmake_language(EVAL CODE
    "cmake_language(DEFER DIRECTORY \"${PROJECT_SOURCE_DIR}\" CALL _varn_check_together ${a} ${b})")
endfunction()

function(_varn_targets_below dir out)
  get_property(_t DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(_subs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(s ${_subs})
    _varn_targets_below(${s} _st)
    list(APPEND _t ${_st})
  endforeach()
  set(${out} ${_t} PARENT_SCOPE)
endfunction()

# Every target that `target` links, however deeply.
function(_varn_link_closure target out)
  set(_seen "")
  set(_todo ${target})
  while(_todo)
    list(POP_FRONT _todo _t)
    if(NOT TARGET ${_t} OR _t IN_LIST _seen)
      continue()
    endif()
    list(APPEND _seen ${_t})
    get_target_property(_type ${_t} TYPE)
    set(_links "")
    if(NOT _type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(_l ${_t} LINK_LIBRARIES)
      if(_l)
        list(APPEND _links ${_l})
      endif()
    endif()
    get_target_property(_l ${_t} INTERFACE_LINK_LIBRARIES)
    if(_l)
      list(APPEND _links ${_l})
    endif()
    foreach(l ${_links})
      # Private links of static libraries appear as $<LINK_ONLY:name>.
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" l "${l}")
      list(APPEND _todo ${l})
    endforeach()
  endwhile()
  set(${out} ${_seen} PARENT_SCOPE)
endfunction()

function(_varn_check_together a b)
  _varn_targets_below(${PROJECT_SOURCE_DIR} _all)
  foreach(t ${_all})
    _varn_link_closure(${t} _closure)
    if(a IN_LIST _closure AND b IN_LIST _closure)
      message(FATAL_ERROR "${t} links both ${a} and ${b}: they are two builds of the same classes")
    endif()
  endforeach()
endfunction()
