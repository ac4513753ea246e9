# Run by `cmake --install` (and by CPack): writes the files that name the installed program by
# its full path and installs them. Given ORLIMO_SOURCE_DIR, ORLIMO_STAGING_DIR and
# ORLIMO_INSTALL_DIR.
set(prefix "${CMAKE_INSTALL_PREFIX}")
# The program checks the bus file against its own resolved path, so a prefix reached through
# a link is resolved, when installing in place (not below DESTDIR).
if("$ENV{DESTDIR}" STREQUAL "" AND IS_DIRECTORY "${prefix}")
  file(REAL_PATH "${prefix}" prefix)
endif()
set(program "${prefix}/${ORLIMO_INSTALL_DIR}/orlimo")

# The bus reads Exec= as a shell-like command line.
set(service_exec "${program}")
if(program MATCHES "[ \t'\"\\\\]")
  string(REPLACE "'" "'\\''" service_exec "${program}")
  set(service_exec "'${service_exec}'")
endif()
# A desktop entry's Exec= quotes an argument in double quotes, escaping ", `, $ and \.
set(desktop_exec "${program}")
if(program MATCHES "[ \t'\"\\\\`$]")
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" desktop_exec "${program}")
  string(REPLACE "\\" "\\\\" desktop_exec "${desktop_exec}")
  set(desktop_exec "\"${desktop_exec}\"")
endif()

configure_file("${ORLIMO_SOURCE_DIR}/ORLIMO.OrlimoObj.service.in" "${ORLIMO_STAGING_DIR}/ORLIMO.OrlimoObj.service" @ONLY)
configure_file("${ORLIMO_SOURCE_DIR}/orlimo.desktop.in" "${ORLIMO_STAGING_DIR}/orlimo.desktop" @ONLY)
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/share/dbus-1/services" TYPE FILE
  FILES "${ORLIMO_STAGING_DIR}/ORLIMO.OrlimoObj.service")
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/share/applications" TYPE FILE
  FILES "${ORLIMO_STAGING_DIR}/orlimo.desktop")
