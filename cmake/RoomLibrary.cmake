# A room's library: its sources, the tree's root as its include folder (a source
# includes "room/Header.h") and, after LINKS, what it links for itself and for every
# target that links it. cmake/check_rooms.py reads those LINKS as it reads
# target_link_libraries.
function(vantrel_room_library Name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "LINKS")
  add_library(${Name} STATIC ${arg_UNPARSED_ARGUMENTS})
  target_include_directories(${Name} PUBLIC ${PROJECT_SOURCE_DIR})
  if(arg_LINKS)
    target_link_libraries(${Name} PUBLIC ${arg_LINKS})
  endif()
endfunction()
