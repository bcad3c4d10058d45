# Every executable that contains the start-up code carries the checksum of
# its own code and data, written into it after linking: in an ELF note, or
# in a Windows executable's section of its own. Executables of other
# formats (Mach-O) have no stamp: there the self-check is left out (see
# src/shell/integrity.cpp). A cross build runs the tool of a native build.
if(NOT LOGARIX_STAMP_TOOL)
  set(LOGARIX_STAMP_TOOL logarix_stamp_tool)
endif()
function(logarix_stamp target)
  if(NOT CMAKE_EXECUTABLE_FORMAT STREQUAL "ELF" AND NOT WIN32)
    return()
  endif()
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${LOGARIX_STAMP_TOOL} ${ARGN} $<TARGET_FILE:${target}>
    COMMENT "Stamping ${target} with its checksum")
  if(TARGET logarix_stamp_tool)
    add_dependencies(${target} logarix_stamp_tool)
  endif()
endfunction()
