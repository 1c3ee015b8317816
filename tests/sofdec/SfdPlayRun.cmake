# Runs the demo player (PLAYER, under EMULATOR when set) on its manual clock, where each
# display frame lasts exactly 1/60 s: twelve frames of the generated 30 Hz movie show its
# pictures 0 to 5, each for two frames, and the player exits 0. A movie that is not
# there ends the player with status 1 and a message.
# The display ctest gave this test ("id:<number>,slots:1"), as in the display programs.
if(DEFINED ENV{CTEST_RESOURCE_GROUP_0_DISPLAYS}
   AND "$ENV{CTEST_RESOURCE_GROUP_0_DISPLAYS}" MATCHES "id:([0-9]+)")
  set(ENV{DISPLAY} ":${CMAKE_MATCH_1}")
endif()

function(run_player)
  execute_process(COMMAND ${EMULATOR} ${PLAYER} ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(rc "${rc}" PARENT_SCOPE)
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

run_player(--frames 12 --manual-clock)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "sfd_play exited with ${rc}:\n${out}${err}")
endif()
if(NOT out MATCHES "12 frames drawn, 6 movie pictures shown \\(0 to 5\\)")
  message(FATAL_ERROR "unexpected pictures:\n${out}${err}")
endif()

run_player(--frames 12 --manual-clock ${CMAKE_CURRENT_LIST_DIR}/no-such-movie.sfd)
if(NOT rc EQUAL 1 OR NOT err MATCHES "the movie cannot be read or played")
  message(FATAL_ERROR "a missing movie: status ${rc}:\n${out}${err}")
endif()
