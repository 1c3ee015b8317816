# ffprobe (FFmpeg's own reader, independent of the game's) on the sound and movie files
# of a written tree (TREE): every attract movie's video codec, size, rate and frame
# count, and chosen members of both audio archives (located through the archive's own
# table) for codec, rate, channels and sample count.
set(movies
    "adv_all.sfd 320 192" "demo1_w.sfd 320 192" "demo2_w.sfd 320 192" "demo3_w.sfd 320 192"
    "demo1_4_3.sfd 320 240" "demo2_4_3.sfd 320 240" "demo3_4_3.sfd 320 240")
foreach(row ${movies})
  separate_arguments(row)
  list(GET row 0 name)
  list(GET row 1 width)
  list(GET row 2 height)
  execute_process(COMMAND ${FFPROBE} -v error -select_streams v:0 -count_frames
                          -show_entries stream=codec_name,width,height,r_frame_rate,nb_read_frames -of csv=p=0
                          ${TREE}/sfd/${name}
                  OUTPUT_VARIABLE got OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_VARIABLE err RESULT_VARIABLE rc)
  # The ADX stream stands where MPEG audio would, so FFmpeg's MPEG audio parser
  # complains of it; only the video is probed here.
  if(NOT rc EQUAL 0 OR NOT got STREQUAL "mpeg1video,${width},${height},60/1,120")
    message(FATAL_ERROR "sfd/${name}: ffprobe says '${got}' (${rc}), not mpeg1video,${width},${height},60/1,120\n${err}")
  endif()
endforeach()

# The little-endian word at byte `at` of `file`.
function(read_le32 file at out)
  file(READ ${file} hex OFFSET ${at} LIMIT 4 HEX)
  string(LENGTH "${hex}" len)
  if(NOT len EQUAL 8)
    message(FATAL_ERROR "${file}: no word at ${at}")
  endif()
  set(value 0)
  foreach(i 6 4 2 0)
    string(SUBSTRING ${hex} ${i} 2 byte)
    math(EXPR value "(${value} << 8) + 0x${byte}")
  endforeach()
  set(${out} ${value} PARENT_SCOPE)
endfunction()

# archive, members in it, channels, samples a member, members probed
set(archives "bgm.afs 28 2 48000 0 7 22 25 27" "voice.afs 220 1 12000 0 57 219")
foreach(row ${archives})
  separate_arguments(row)
  list(POP_FRONT row name files channels samples)
  set(path ${TREE}/bgm/${name})
  read_le32(${path} 4 count)
  if(NOT count EQUAL files)
    message(FATAL_ERROR "bgm/${name}: ${count} members, not ${files}")
  endif()
  foreach(member ${row})
    math(EXPR at "8 + 8 * ${member}")
    read_le32(${path} ${at} offset)
    math(EXPR at "${at} + 4")
    read_le32(${path} ${at} size)
    math(EXPR end "${offset} + ${size}")
    set(input "subfile,,start,${offset},end,${end},,:${path}")
    execute_process(COMMAND ${FFPROBE} -v error -show_entries stream=codec_name,sample_rate,channels
                            -show_entries format=format_name -of csv=p=0 ${input}
                    OUTPUT_VARIABLE got RESULT_VARIABLE rc)
    string(REPLACE "\n" ";" got "${got}")
    string(STRIP "${got}" got)
    if(NOT rc EQUAL 0 OR NOT got STREQUAL "adpcm_adx,48000,${channels};adx;")
      message(FATAL_ERROR "bgm/${name} member ${member}: ffprobe says '${got}' (${rc})")
    endif()
    execute_process(COMMAND ${FFPROBE} -v error -show_entries frame=nb_samples -of csv=p=0 ${input}
                    OUTPUT_VARIABLE counts RESULT_VARIABLE rc)
    string(REGEX MATCHALL "[0-9]+" counts "${counts}")
    set(total 0)
    foreach(n ${counts})
      math(EXPR total "${total} + ${n}")
    endforeach()
    if(NOT rc EQUAL 0 OR NOT total EQUAL samples)
      message(FATAL_ERROR "bgm/${name} member ${member}: ${total} samples decoded (${rc}), not ${samples}")
    endif()
  endforeach()
endforeach()
