# libglimmora_core: everything but main, as a shared library that a host
# application loads (System.loadLibrary("glimmora_core") on a phone). The JVM
# runs JNI_OnLoad when it loads the library and binds the native methods of
# com/kelvo/integration/JavaCpp to the exported Java_com_kelvo_* functions.
#
# The folder libraries listed in GLIMMORA_CORE_LIBRARIES go in whole
# (--whole-archive), so nothing a host or a program linking the library may
# call is dropped by the linker; the libraries they depend on are linked as
# usual (only what is used is taken). They are
# linked PRIVATE: a program that links glimmora_core must not link them again,
# or it would carry its own copies of every singleton (the main-thread queue,
# the answer registry) next to the library's. Programs get the include root
# through glimmora_core itself.
#
# Add further folder libraries to the list below (or to GLIMMORA_CORE_LIBRARIES
# before this file is included); only targets that exist are taken.
list(APPEND GLIMMORA_CORE_LIBRARIES
  glimmora_base glimmora_engine_base glimmora_platform glimmora_engine glimmora_model glimmora_audio
  glimmora_progress glimmora_widgets glimmora_host glimmora_board_view glimmora_play glimmora_shell)
list(REMOVE_DUPLICATES GLIMMORA_CORE_LIBRARIES)

set(_glimmora_core_anchor ${CMAKE_CURRENT_BINARY_DIR}/glimmora_core_anchor.cpp)
file(CONFIGURE OUTPUT ${_glimmora_core_anchor}
  CONTENT "// Generated: the shared core library is made of its folder libraries.\n")
add_library(glimmora_core SHARED ${_glimmora_core_anchor})
target_include_directories(glimmora_core INTERFACE ${GLIMMORA_SRC_ROOT})
set_target_properties(glimmora_core PROPERTIES
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
target_link_options(glimmora_core PRIVATE -Wl,--no-undefined)

set(_glimmora_core_whole)
foreach(lib IN LISTS GLIMMORA_CORE_LIBRARIES)
  if(TARGET ${lib})
    get_target_property(_type ${lib} TYPE)
    if(_type STREQUAL "STATIC_LIBRARY")
      list(APPEND _glimmora_core_whole ${lib})
    endif()
  endif()
endforeach()
# Listed once inside --whole-archive (every member kept) and once more by
# name, so CMake still brings in each library's own dependencies; an archive
# whose members are all in already adds nothing the second time.
foreach(lib IN LISTS _glimmora_core_whole)
  target_link_libraries(glimmora_core PRIVATE
    "-Wl,--whole-archive" "$<TARGET_FILE:${lib}>" "-Wl,--no-whole-archive" ${lib})
endforeach()
