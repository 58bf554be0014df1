# SPDX-License-Identifier: MIT
# control_centres writes the caption and the controls' centres from controls.h into controls.sh in the
# build folder, for the scripts that drive the program from outside (ATTRAZIONE_CONTROLS names the
# file). Built for the machine the scripts run on only: the Windows tests read the Linux build's.
if(CMAKE_CROSSCOMPILING)
  return()
endif()
find_package(Qt6 REQUIRED COMPONENTS Gui)
add_executable(control_centres ${CMAKE_CURRENT_LIST_DIR}/control_centres.cpp ${CMAKE_CURRENT_LIST_DIR}/controls.h)
target_link_libraries(control_centres PRIVATE Qt6::Gui)
add_custom_command(
  OUTPUT ${PROJECT_BINARY_DIR}/controls.sh
  COMMAND control_centres >${PROJECT_BINARY_DIR}/controls.sh
  DEPENDS control_centres
  COMMENT "Writing the controls' centres into controls.sh")
add_custom_target(controls_sh ALL DEPENDS ${PROJECT_BINARY_DIR}/controls.sh)
