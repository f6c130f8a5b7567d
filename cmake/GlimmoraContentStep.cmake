# glimmora_content_step(TARGET GENERATOR OUT_DIR)
# The build step that runs the content generator: a target, built with ALL,
# that runs it when there is no stamp of an earlier run, when the generator
# is newer than the stamp, or when a file of the last run's manifest is
# missing from OUT_DIR (it says which). Otherwise it costs a few file checks.
set(GLIMMORA_CONTENT_STEP_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/content_step.cmake)

function(glimmora_content_step target generator out_dir)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/content.stamp)
  set(manifest ${CMAKE_CURRENT_BINARY_DIR}/content.manifest)
  add_custom_target(${target} ALL
    COMMAND ${CMAKE_COMMAND} -DGENERATOR=$<TARGET_FILE:${generator}> -DOUT=${out_dir}
            -DSTAMP=${stamp} -DMANIFEST=${manifest} -P ${GLIMMORA_CONTENT_STEP_SCRIPT}
    VERBATIM)
  get_target_property(imported ${generator} IMPORTED)
  if(NOT imported)
    add_dependencies(${target} ${generator})
  endif()
endfunction()
