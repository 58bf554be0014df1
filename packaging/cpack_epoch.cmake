# SPDX-License-Identifier: MIT
# Read by cpack before it makes a package. The DEB generator gives every file in the archive the time
# SOURCE_DATE_EPOCH; without it, the files' own times and the time of packing, so no two builds agree.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(
    COMMAND git -c safe.directory=* -C "${CPACK_ATTRAZIONE_SOURCE_DIR}" log -1 --format=%ct
    OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE failed ERROR_QUIET)
  if(NOT failed AND epoch MATCHES "^[0-9]+$")
    set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
  endif()
endif()
