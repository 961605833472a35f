# Each room builds on the rooms below it only (rooms.txt): the build checks every
# source's includes and every room's links against that, and fails on a crossing.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(VANTREL_ROOM_CHECK ${CMAKE_CURRENT_LIST_DIR}/check_rooms.py)
set(VANTREL_ROOM_RULES ${CMAKE_CURRENT_LIST_DIR}/rooms.txt)
file(STRINGS ${VANTREL_ROOM_RULES} room_lines REGEX "^[a-z]+:")
set(room_files)
foreach(line IN LISTS room_lines)
  string(REGEX REPLACE ":.*" "" room ${line})
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${room}/*.h ${PROJECT_SOURCE_DIR}/${room}/*.hpp
       ${PROJECT_SOURCE_DIR}/${room}/*.cpp ${PROJECT_SOURCE_DIR}/${room}/*.cc ${PROJECT_SOURCE_DIR}/${room}/CMakeLists.txt)
  list(APPEND room_files ${files})
endforeach()
add_custom_command(OUTPUT rooms.checked
  COMMAND ${Python3_EXECUTABLE} ${VANTREL_ROOM_CHECK} --root ${PROJECT_SOURCE_DIR} --rules ${VANTREL_ROOM_RULES}
  COMMAND ${CMAKE_COMMAND} -E touch rooms.checked
  DEPENDS ${VANTREL_ROOM_CHECK} ${VANTREL_ROOM_RULES} ${room_files}
  COMMENT "Checking the rooms' includes and links")
add_custom_target(vantrel_rooms ALL DEPENDS rooms.checked)
