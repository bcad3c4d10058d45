# Every executable that contains the start-up code carries the checksum of its
# own finished file, written into it after linking.
function(logarix_stamp target)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND logarix_stamp_tool ${ARGN} $<TARGET_FILE:${target}>
    COMMENT "Stamping ${target} with its checksum")
  add_dependencies(${target} logarix_stamp_tool)
endfunction()
