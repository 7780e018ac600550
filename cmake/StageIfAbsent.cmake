# cmake -DSRC=<file> -DDEST=<folder> -P StageIfAbsent.cmake
# Copies SRC into DEST unless DEST already holds a file of that name in any mix of cases
# (the program matches its own file names without regard to case). What a user already has
# in the program folder, settings or project, is never replaced.
get_filename_component(name "${SRC}" NAME)
string(TOLOWER "${name}" lower)
file(GLOB present RELATIVE "${DEST}" "${DEST}/*")
foreach(f IN LISTS present)
  string(TOLOWER "${f}" fl)
  if(fl STREQUAL lower)
    return()
  endif()
endforeach()
file(MAKE_DIRECTORY "${DEST}")
file(COPY "${SRC}" DESTINATION "${DEST}")
