# The licence texts the about section shows, gathered at build time: whisper.cpp's licence
# file from its source tree (which covers ggml), the copyright file of the Debian package that
# holds the ffmpeg executable, the OFL texts that came with the fetched font packages, and the
# installed ffmpeg's build description (`ffmpeg -version`) and licence statement (`ffmpeg -L`).
#
# Included: tavrine_add_license_texts(<target>) adds them to the target as the resources
# :/tavrine/licenses/<name>.txt. Run as a script (cmake -P) it writes the files.
#
# A source that cannot be found or read gives an empty file and a warning, never a failed
# build: the sheet for that component then opens empty.

if(CMAKE_SCRIPT_MODE_FILE)
    # -DOUT=<folder> -DFFMPEG=<program> -DSOURCES=<name>=<file>|... (file may be empty)
    file(MAKE_DIRECTORY "${OUT}")
    string(REPLACE "|" ";" _pairs "${SOURCES}")
    foreach(_pair IN LISTS _pairs)
        string(FIND "${_pair}" "=" _eq)
        string(SUBSTRING "${_pair}" 0 ${_eq} _name)
        math(EXPR _from "${_eq} + 1")
        string(SUBSTRING "${_pair}" ${_from} -1 _file)
        set(_text "")
        if(_file AND EXISTS "${_file}")
            file(READ "${_file}" _text)
        else()
            message(WARNING "No licence text for ${_name} (${_file}): its sheet will be empty.")
        endif()
        file(WRITE "${OUT}/${_name}.txt" "${_text}")
    endforeach()
    foreach(_run "FFmpeg-VERSION;-version" "FFmpeg-BUILD-LICENSE;-L")
        list(GET _run 0 _name)
        list(GET _run 1 _option)
        set(_text "")
        if(FFMPEG)
            execute_process(COMMAND "${FFMPEG}" -hide_banner ${_option}
                OUTPUT_VARIABLE _text ERROR_QUIET RESULT_VARIABLE _rc)
            if(NOT _rc EQUAL 0)
                message(WARNING "`${FFMPEG} ${_option}` failed (${_rc}): ${_name} will be empty.")
                set(_text "")
            endif()
        endif()
        string(STRIP "${_text}" _text)
        file(WRITE "${OUT}/${_name}.txt" "${_text}")
    endforeach()
    return()
endif()

# The copyright file of the Debian package that installed `path`, or "" when it cannot be
# told (no dpkg, a file no package owns).
function(_tavrine_debian_copyright path out)
    set(${out} "" PARENT_SCOPE)
    if(NOT path)
        return()
    endif()
    find_program(TAVRINE_DPKG dpkg)
    if(NOT TAVRINE_DPKG)
        return()
    endif()
    get_filename_component(_real "${path}" REALPATH)
    # A merged /usr keeps /bin and /lib as links, so dpkg may know the file by either name.
    foreach(_candidate "${_real}" "${path}")
        execute_process(COMMAND "${TAVRINE_DPKG}" -S "${_candidate}"
            OUTPUT_VARIABLE _owner ERROR_QUIET RESULT_VARIABLE _rc)
        if(_rc EQUAL 0)
            # "libwhisper1:amd64: /usr/lib/…": the package name without its architecture.
            string(REGEX REPLACE "^([^:,]+).*$" "\\1" _package "${_owner}")
            string(STRIP "${_package}" _package)
            if(EXISTS "/usr/share/doc/${_package}/copyright")
                set(${out} "/usr/share/doc/${_package}/copyright" PARENT_SCOPE)
                return()
            endif()
        endif()
    endforeach()
endfunction()

function(tavrine_add_license_texts target)
    # The source build's own licence file; for a distribution's package, its copyright file.
    set(_whisper "${TAVRINE_WHISPER_LICENSE}")
    if(NOT _whisper)
        find_library(TAVRINE_WHISPER_LIBRARY NAMES whisper)
        _tavrine_debian_copyright("${TAVRINE_WHISPER_LIBRARY}" _whisper)
    endif()
    _tavrine_debian_copyright("${TAVRINE_FFMPEG}" _ffmpeg)
    set(_fonts "${CMAKE_SOURCE_DIR}/third_party/fonts")
    set(_sources
        "LICENSE-whisper=${_whisper}"
        "LICENSE-FFmpeg=${_ffmpeg}"
        "OFL-Prata=${_fonts}/prata-OFL.txt"
        "OFL-Poppins=${_fonts}/poppins-OFL.txt")
    foreach(_pair IN LISTS _sources)
        string(REGEX REPLACE "^[^=]*=" "" _file "${_pair}")
        if(NOT _file OR NOT EXISTS "${_file}")
            message(WARNING "No licence text found for ${_pair}: its sheet will be empty.")
        endif()
    endforeach()

    set(_dir "${CMAKE_CURRENT_BINARY_DIR}/licenses")
    set(_names LICENSE-whisper LICENSE-FFmpeg OFL-Prata OFL-Poppins FFmpeg-VERSION FFmpeg-BUILD-LICENSE)
    set(_outputs)
    foreach(_name IN LISTS _names)
        list(APPEND _outputs "${_dir}/${_name}.txt")
    endforeach()
    # Gathered again when a source or the ffmpeg executable changes (a package upgrade).
    set(_depends "${CMAKE_SOURCE_DIR}/cmake/LicenseTexts.cmake")
    foreach(_file "${_whisper}" "${_ffmpeg}" "${_fonts}/prata-OFL.txt" "${_fonts}/poppins-OFL.txt"
                  "${TAVRINE_FFMPEG}")
        if(_file AND EXISTS "${_file}")
            get_filename_component(_real "${_file}" REALPATH)
            list(APPEND _depends "${_real}")
        endif()
    endforeach()
    string(REPLACE ";" "|" _joined "${_sources}")
    add_custom_command(
        OUTPUT ${_outputs}
        COMMAND "${CMAKE_COMMAND}" "-DOUT=${_dir}" "-DFFMPEG=${TAVRINE_FFMPEG}" "-DSOURCES=${_joined}"
                -P "${CMAKE_SOURCE_DIR}/cmake/LicenseTexts.cmake"
        DEPENDS ${_depends}
        COMMENT "Gathering the licence texts and the ffmpeg build description"
        VERBATIM)
    qt_add_resources(${target} tavrine_licenses
        PREFIX /tavrine/licenses
        BASE "${_dir}"
        FILES ${_outputs})
endfunction()
