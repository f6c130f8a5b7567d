# glimmora_play_owner: the small owner that plays the rules model the way the
# presentation does, with a random bot. glimmora-sim's model mode and the
# model soak, determinism and board-sound tests share it; model and base only.
# Included by tools/sim and by the tests that use it, so it exists in builds
# without tools/ (the browser build) as well.
if(NOT TARGET glimmora_play_owner)
  add_library(glimmora_play_owner STATIC ${CMAKE_CURRENT_LIST_DIR}/play_owner.cpp)
  target_include_directories(glimmora_play_owner PUBLIC ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(glimmora_play_owner PUBLIC glimmora_model PRIVATE glimmora_options)
endif()
