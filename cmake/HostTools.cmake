# A build for another system (WebAssembly, Windows) cannot run what it
# compiles: its build tools come from a native build of the same sources
# (scripts/build-web and scripts/build-windows make one).
set(LOGARIX_HOST_TOOLS "" CACHE PATH "The native build whose tools a cross build runs")
if(NOT LOGARIX_HOST_TOOLS)
  message(FATAL_ERROR "A cross build needs LOGARIX_HOST_TOOLS, a native build of the tools")
endif()
set(LOGARIX_ROM_FONT_TOOL ${LOGARIX_HOST_TOOLS}/src/frontends/pixels/logarix_rom_font_tool)
set(LOGARIX_STAMP_TOOL ${LOGARIX_HOST_TOOLS}/tools/logarix_stamp_tool)
set(LOGARIX_ICON_TOOL ${LOGARIX_HOST_TOOLS}/src/frontends/pixels/logarix_icon_tool)
