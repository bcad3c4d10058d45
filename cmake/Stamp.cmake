# Every executable that contains the start-up code carries, in an ELF note,
# the checksum of its own code and data, written into it after linking.
# Executables of other formats (Mach-O) have no such note: there the
# self-check is left out (see src/shell/integrity.cpp).
function(logarix_stamp target)
  if(NOT CMAKE_EXECUTABLE_FORMAT STREQUAL "ELF")
    return()
  endif()
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND logarix_stamp_tool ${ARGN} $<TARGET_FILE:${target}>
    COMMENT "Stamping ${target} with its checksum")
  add_dependencies(${target} logarix_stamp_tool)
endfunction()
