# Checks that the core's folders use one another in one direction only: a file may include headers of its
# own folder and of the folders listed before its own, never of one listed after it (see README.md).
# Run as: cmake -DCORE_DIR=<src/core> -P CheckLayers.cmake
cmake_minimum_required(VERSION 3.20)
set(layers text platform archive controls scripting definitions calculation lookups document selection)

set(faults "")
foreach(folder IN LISTS layers)
  list(FIND layers ${folder} own)
  file(GLOB_RECURSE files "${CORE_DIR}/${folder}/*.h" "${CORE_DIR}/${folder}/*.cpp")
  foreach(file IN LISTS files)
    file(STRINGS ${file} includes REGEX "^#include \"[a-z]+/")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^#include \"([a-z]+)/.*" "\\1" used "${line}")
      list(FIND layers ${used} rank)
      if(rank GREATER own)
        file(RELATIVE_PATH name ${CORE_DIR} ${file})
        string(APPEND faults "  ${name} (${folder}) includes ${used}/\n")
      endif()
    endforeach()
  endforeach()
endforeach()

file(GLOB folders LIST_DIRECTORIES true RELATIVE ${CORE_DIR} "${CORE_DIR}/*")
foreach(folder IN LISTS folders)
  if(IS_DIRECTORY "${CORE_DIR}/${folder}" AND NOT folder IN_LIST layers)
    string(APPEND faults "  folder ${folder}/ has no place in the order\n")
  endif()
endforeach()

if(faults)
  message(FATAL_ERROR "The core's folders are used out of their order:\n${faults}")
endif()
