# cmake -DSRC=<file> -DDEST=<folder> -P StageIfAbsent.cmake
# Copies SRC into DEST unless DEST already holds a file of that name in any mix of cases
# (the program matches its own file names without regard to case). What a user already has
# in the program folder, settings or project, is never replaced.
# A DEST folder that exists in another mix of cases (the program may have made "config" where
# the staging names "Config") is that folder.
if(NOT EXISTS "${DEST}")
  get_filename_component(parent "${DEST}" DIRECTORY)
  get_filename_component(folder "${DEST}" NAME)
  string(TOLOWER "${folder}" folder_lower)
  file(GLOB siblings RELATIVE "${parent}" "${parent}/*")
  foreach(f IN LISTS siblings)
    string(TOLOWER "${f}" fl)
    if(fl STREQUAL folder_lower AND IS_DIRECTORY "${parent}/${f}")
      set(DEST "${parent}/${f}")
      break()
    endif()
  endforeach()
endif()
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
