# SPDX-License-Identifier: MIT
# cpack reads this once per generator.
if(CPACK_GENERATOR STREQUAL "NSIS")
  # The installer's name says what it is.
  set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_FILE_NAME}-setup")
else()
  # The zip holds one folder of the package's name, so it unpacks into a folder of its own.
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
endif()
