# The browser build (emcc): the libraries come from the web prefix that
# scripts/web/build_libs.sh fills (GLIMMORA_WEB_PREFIX), all static and
# without threads; the page loads one .js, one .wasm and one content package.
set(GLIMMORA_WEB_PREFIX "$ENV{GLIMMORA_WEB_PREFIX}" CACHE PATH "Web library prefix")
if(NOT GLIMMORA_WEB_PREFIX OR NOT EXISTS ${GLIMMORA_WEB_PREFIX}/lib/libSDL2.a)
  message(FATAL_ERROR "No web libraries in '${GLIMMORA_WEB_PREFIX}': run scripts/web/build_libs.sh first")
endif()
list(PREPEND CMAKE_FIND_ROOT_PATH ${GLIMMORA_WEB_PREFIX})
list(PREPEND CMAKE_PREFIX_PATH ${GLIMMORA_WEB_PREFIX})
set(ENV{PKG_CONFIG_LIBDIR} ${GLIMMORA_WEB_PREFIX}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
set(PKG_CONFIG_USE_CMAKE_PREFIX_PATH OFF)

# Programs (tests) run under node; its built-in fetch confuses the 3.1.6 loader.
find_program(GLIMMORA_NODE node REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${GLIMMORA_NODE} --no-experimental-fetch)

# No HTTP client: the engine names libcurl's types only (headers copied into the prefix).
set(CURL_INCLUDE_DIRS ${GLIMMORA_WEB_PREFIX}/include)
if(NOT TARGET pugixml::pugixml)
  add_library(pugixml::pugixml STATIC IMPORTED GLOBAL)
  set_target_properties(pugixml::pugixml PROPERTIES IMPORTED_LOCATION ${GLIMMORA_WEB_PREFIX}/lib/libpugixml.a
                        INTERFACE_INCLUDE_DIRECTORIES ${GLIMMORA_WEB_PREFIX}/include)
endif()

# One static program: position-independent code would only make it larger.
set(CMAKE_POSITION_INDEPENDENT_CODE OFF)
# No death tests, no threads in GoogleTest.
add_compile_definitions(GTEST_HAS_PTHREAD=0)
# Memory grows as the game needs it; code runs under node and in the page.
add_link_options(-sALLOW_MEMORY_GROWTH=1)
# emcc's link step runs node tools that need Debian's node folder (acorn);
# set here so a plain `cmake --build` of the web tree works too.
set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")
