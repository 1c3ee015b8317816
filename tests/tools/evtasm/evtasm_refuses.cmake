# Runs the assembler (RUN: emulator and program) on a source with two faults in a fresh
# folder WORK: it must fail, name both faults by file and line, and leave no table.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/bad.evs "script advertise\nlabel 0\nlabel 1\nSELECTINIT 4\nlabel 2\nWAIT 269, 600\nSETVAR 10, 1\n")
execute_process(COMMAND ${RUN} ${WORK}/out.cpp ${WORK}/bad.evs RESULT_VARIABLE rc ERROR_VARIABLE err)
if(rc EQUAL 0)
  message(FATAL_ERROR "evtasm accepted the faulty source")
endif()
foreach(want "bad.evs:6: script advertise: WAIT 269 takes 3 arguments, not 2"
             "bad.evs:7: script advertise: argument 1 of SETVAR: variable 10 is outside 0..9"
             "bad.evs:7: script advertise: the last record is SETVAR, not END, HALT or FINISH")
  string(FIND "${err}" "${want}" at)
  if(at LESS 0)
    message(FATAL_ERROR "no '${want}' in:\n${err}")
  endif()
endforeach()
if(EXISTS ${WORK}/out.cpp OR EXISTS ${WORK}/out.cpp.part)
  message(FATAL_ERROR "a table was written")
endif()
file(REMOVE_RECURSE ${WORK})
