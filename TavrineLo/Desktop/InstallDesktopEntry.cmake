# Run at installation (cmake --install): writes the desktop entry from its template and
# installs it, so that Exec names the executable under the prefix chosen at installation
# rather than the one the build was configured with.
#
# Set by the caller: TAVRINE_DESKTOP_TEMPLATE, TAVRINE_DESKTOP_WORK (a folder of the build
# tree to write the entry in), TAVRINE_APPLICATION_ID, TAVRINE_WM_CLASS, TAVRINE_EXECUTABLE
# and TAVRINE_APPLICATIONS_DIR (both relative to the prefix).

get_filename_component(_prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
set(_exec "${_prefix}/${TAVRINE_EXECUTABLE}")

# Exec is one quoted argument: inside the quotes ", `, $ and \ take a backslash; the whole
# value is then an escaped string, where each backslash is written twice; a literal % is %%.
string(REPLACE "\\" "\\\\" _quoted "${_exec}")
string(REPLACE "\"" "\\\"" _quoted "${_quoted}")
string(REPLACE "`" "\\`" _quoted "${_quoted}")
string(REPLACE "$" "\\$" _quoted "${_quoted}")
string(REPLACE "\\" "\\\\" _quoted "${_quoted}")
string(REPLACE "%" "%%" _quoted "${_quoted}")
set(TAVRINE_DESKTOP_EXEC "\"${_quoted}\"")

set(_entry "${TAVRINE_DESKTOP_WORK}/${TAVRINE_APPLICATION_ID}.desktop")
configure_file("${TAVRINE_DESKTOP_TEMPLATE}" "${_entry}" @ONLY)
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${TAVRINE_APPLICATIONS_DIR}" TYPE FILE FILES "${_entry}")
