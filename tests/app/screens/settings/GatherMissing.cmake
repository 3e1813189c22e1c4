# The licence gathering with nothing to gather: no copyright file, no font text, no ffmpeg.
# It must finish without error and leave every text empty (the sheets then open empty).
set(_out "${WORK}/licenses")
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(WRITE "${WORK}/bad.txt" "")
execute_process(
    COMMAND "${CMAKE_COMMAND}" "-DOUT=${_out}" "-DFFMPEG=${WORK}/no-ffmpeg"
            "-DSOURCES=LICENSE-whisper=|LICENSE-FFmpeg=${WORK}/missing|OFL-Prata=${WORK}/bad.txt|OFL-Poppins=${WORK}/missing"
            -P "${SCRIPT}"
    RESULT_VARIABLE _rc OUTPUT_QUIET ERROR_QUIET)
if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "the gathering failed: ${_rc}")
endif()
foreach(_name LICENSE-whisper LICENSE-FFmpeg OFL-Prata OFL-Poppins FFmpeg-VERSION FFmpeg-BUILD-LICENSE)
    if(NOT EXISTS "${_out}/${_name}.txt")
        message(FATAL_ERROR "${_name}.txt was not written")
    endif()
    file(SIZE "${_out}/${_name}.txt" _size)
    if(NOT _size EQUAL 0)
        message(FATAL_ERROR "${_name}.txt is not empty")
    endif()
endforeach()
file(REMOVE_RECURSE "${WORK}")
