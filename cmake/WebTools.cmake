# The WebAssembly build runs the tools of a native build.
include(cmake/HostTools.cmake)
# The program ends its runs by exceptions; the fault of the software
# floating-point unit is one.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
