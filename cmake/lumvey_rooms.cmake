# Rooms and their include roots. A room's headers are included as "<room>/<file>.h". Each
# library gets an include root of its own, <build>/include/<library>/, that holds only a
# link named after its room to the room's folder, and passes the root on to whatever links
# the library. So a file can include a room's headers only when its target links that
# room: a device object that includes a ui header does not build.

# lumvey_room_includes(TARGET ROOM FOLDER): TARGET's headers are ROOM/... in FOLDER.
function(lumvey_room_includes target room folder)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  get_filename_component(parent ${root}/${room} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT EXISTS ${root}/${room})
    file(CREATE_LINK ${folder} ${root}/${room} SYMBOLIC)
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    target_include_directories(${target} PRIVATE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()

# lumvey_library(NAME ROOM [PUBLIC deps...] [PRIVATE deps...]): one static library per room
# from every .cpp below src/ROOM (none yet: no library, and targets that link it skip it).
function(lumvey_library name room)
  cmake_parse_arguments(ARG "" "" "PUBLIC;PRIVATE;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${room}/*.cpp)
  foreach(pattern ${ARG_EXCLUDE})
    list(FILTER srcs EXCLUDE REGEX "${pattern}")
  endforeach()
  if(NOT srcs)
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
  lumvey_room_includes(${name} ${room} ${PROJECT_SOURCE_DIR}/src/${room})
endfunction()
