# Removes every file below ROOT that the content manifest MANIFEST does not list, and the
# folders left empty, so a picture, sound or XML file whose source was deleted or renamed does
# not stay in Resources (the game mounts every folder it finds there).
#   cmake -DROOT=<Resources> -DMANIFEST=<content_manifest.txt> -P PruneContent.cmake
cmake_minimum_required(VERSION 3.25)
file(STRINGS ${MANIFEST} keep)
file(GLOB_RECURSE present LIST_DIRECTORIES false RELATIVE ${ROOT} ${ROOT}/*)
foreach(f ${present})
  if(NOT f IN_LIST keep)
    message(STATUS "Content: removing ${f} (no longer made)")
    file(REMOVE ${ROOT}/${f})
  endif()
endforeach()
# Deepest folders first, so a folder that only held empty folders goes too.
file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE ${ROOT} ${ROOT}/*)
list(SORT entries ORDER DESCENDING)
foreach(d ${entries})
  if(IS_DIRECTORY ${ROOT}/${d})
    file(GLOB inside ${ROOT}/${d}/*)
    if(NOT inside)
      file(REMOVE_RECURSE ${ROOT}/${d})
    endif()
  endif()
endforeach()
