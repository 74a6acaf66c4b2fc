# Run by `cmake --install` (and CPack): writes the desktop entry whose Exec is the program under the prefix
# being installed to. Set before it: TANDRO_ENTRY_TEMPLATE, TANDRO_ENTRY_OUTPUT, TANDRO_DESKTOP_ID,
# TANDRO_WINDOW_CLASS.
set(TANDRO_DESKTOP_EXEC "${CMAKE_INSTALL_PREFIX}/bin/tandro")
# A path with a space or another reserved character is quoted, its quote, backquote, dollar and backslash
# escaped; the key's value then doubles each backslash (the desktop entry's quoting rules).
if(NOT TANDRO_DESKTOP_EXEC MATCHES "^[A-Za-z0-9_./+-]+$")
    string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" quoted "${TANDRO_DESKTOP_EXEC}")
    string(REPLACE "\\" "\\\\" quoted "${quoted}")
    set(TANDRO_DESKTOP_EXEC "\"${quoted}\"")
endif()
configure_file("${TANDRO_ENTRY_TEMPLATE}" "${TANDRO_ENTRY_OUTPUT}" @ONLY)
