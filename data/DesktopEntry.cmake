# Runs at install time: writes kelvra.desktop with Exec= set to the installed binary.
if(IS_ABSOLUTE "${KELVRA_BINDIR}")
  set(program "${KELVRA_BINDIR}/kelvra")
else()
  set(program "${CMAKE_INSTALL_PREFIX}/${KELVRA_BINDIR}/kelvra")
endif()
# A path with characters the Exec key reserves goes in double quotes, with ", `, $ and \
# escaped; "%" starts a field code and is doubled. The entry's string escaping then doubles
# every backslash once more.
if(program MATCHES "[^A-Za-z0-9/._+-]")
  string(REPLACE "\\" "\\\\" quoted "${program}")
  string(REPLACE "\"" "\\\"" quoted "${quoted}")
  string(REPLACE "`" "\\`" quoted "${quoted}")
  string(REPLACE "$" "\\$" quoted "${quoted}")
  string(REPLACE "%" "%%" quoted "${quoted}")
  string(REPLACE "\\" "\\\\" quoted "${quoted}")
  set(KELVRA_EXEC "\"${quoted}\"")
else()
  set(KELVRA_EXEC "${program}")
endif()
configure_file("${KELVRA_DESKTOP_IN}" "${KELVRA_DESKTOP_OUT}" @ONLY)
