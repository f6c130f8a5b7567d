# The content step of the build notices generated files that went missing:
# a build after one (then three) were deleted makes them again, the same
# bytes, and says which; a build with nothing missing generates nothing.
#   cmake -DGENERATOR=exe -DSOURCE=tests/content/rebuild -DCMAKE_DIR=cmake -DWORK=dir -P content_rebuild.cmake
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK} -DGENERATOR=${GENERATOR}
                        -DGLIMMORA_CMAKE_DIR=${CMAKE_DIR}
                OUTPUT_QUIET RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cannot configure the content build (${rc})")
endif()

# Builds; the build's output (both streams) in ${out}.
macro(build)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK} OUTPUT_VARIABLE out ERROR_VARIABLE err
                  RESULT_VARIABLE rc)
  string(APPEND out "${err}")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the content build failed (${rc}):\n${out}")
  endif()
endmacro()

build()
set(content ${WORK}/content)
file(STRINGS ${WORK}/content.manifest files)
list(LENGTH files count)
if(count LESS 50)
  message(FATAL_ERROR "the manifest lists ${count} files")
endif()
foreach(file IN LISTS files)
  if(NOT EXISTS ${content}/${file})
    message(FATAL_ERROR "the manifest lists ${file}, which the generator did not write")
  endif()
endforeach()

list(GET files 0 one)
list(FILTER files INCLUDE REGEX "^audio/")
list(GET files 0 sound)
list(GET files 1 sound2)
list(GET files 2 sound3)

build()
if(out MATCHES "generating")
  message(FATAL_ERROR "nothing was missing, yet the content was generated again:\n${out}")
endif()

file(SHA256 ${content}/${one} before)
file(REMOVE ${content}/${one})
build()
if(NOT EXISTS ${content}/${one})
  message(FATAL_ERROR "${one} was deleted and the build did not make it again:\n${out}")
endif()
file(SHA256 ${content}/${one} after)
if(NOT before STREQUAL after)
  message(FATAL_ERROR "${one} came back with other bytes")
endif()
string(FIND "${out}" "${content}/${one} is missing" said)
if(said EQUAL -1)
  message(FATAL_ERROR "the build did not say that ${one} was missing:\n${out}")
endif()

file(REMOVE ${content}/${sound} ${content}/${sound2} ${content}/${sound3})
build()
foreach(file ${sound} ${sound2} ${sound3})
  if(NOT EXISTS ${content}/${file})
    message(FATAL_ERROR "${file} was deleted and the build did not make it again:\n${out}")
  endif()
endforeach()
if(NOT out MATCHES "3 content files are missing")
  message(FATAL_ERROR "the build did not say how many files were missing:\n${out}")
endif()
file(REMOVE_RECURSE ${WORK})
message(STATUS "deleted content files were made again")
