# A WebAssembly build cannot run what it compiles: its build tools come from
# a native build of the same sources (scripts/build-web makes one).
set(LOGARIX_HOST_TOOLS "" CACHE PATH "The native build whose tools a WebAssembly build runs")
if(NOT LOGARIX_HOST_TOOLS)
  message(FATAL_ERROR "A WebAssembly build needs LOGARIX_HOST_TOOLS, a native build of the tools")
endif()
set(LOGARIX_ROM_FONT_TOOL ${LOGARIX_HOST_TOOLS}/src/frontends/pixels/logarix_rom_font_tool)
set(LOGARIX_STAMP_TOOL ${LOGARIX_HOST_TOOLS}/tools/logarix_stamp_tool)
set(LOGARIX_ICON_TOOL ${LOGARIX_HOST_TOOLS}/src/frontends/pixels/logarix_icon_tool)
# The program ends its runs by exceptions; the fault of the software
# floating-point unit is one.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
