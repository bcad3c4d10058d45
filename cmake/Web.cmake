# The browser page and the module for node, each one file with the
# WebAssembly module inside: build-web/logarix.html and logarix-node.js;
# and the page as an installable site that works offline, build-web/site/.
# The stamping tool embeds the module, in base64, and stamps it with the
# checksum of the code the file carries (see src/frontends/web/own_code.js).
set(web ${PROJECT_SOURCE_DIR}/src/frontends/web)

# The program's waits yield to the browser (Asyncify); nothing of the
# browser is needed before the first frame.
set(page_scripts own_code.js page.js page_keys.js page_text.js page_layout.js)
list(TRANSFORM page_scripts PREPEND ${web}/)
add_executable(logarix_page src/main.cpp)
target_link_libraries(logarix_page PRIVATE logarix_cli_page)
target_link_options(logarix_page PRIVATE -sASYNCIFY -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1)
foreach(script ${page_scripts})
  target_link_options(logarix_page PRIVATE "SHELL:--pre-js ${script}")
endforeach()
set_target_properties(logarix_page PROPERTIES LINK_DEPENDS "${page_scripts}")

# --calc and --keys in node, with the files of the host (NODERAWFS) and
# the exit status of the program.
add_executable(logarix_node src/main.cpp)
target_link_libraries(logarix_node PRIVATE logarix_cli)
target_link_options(logarix_node PRIVATE
  -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1
  "SHELL:--pre-js ${web}/own_code.js")
set_target_properties(logarix_node PROPERTIES LINK_DEPENDS "${web}/own_code.js")

# The file at output made of the target's glue and module, inside the page
# shell given, or alone.
function(logarix_web_file output target)
  set(shell -)
  if(ARGC GREATER 2)
    set(shell ${ARGV2})
  endif()
  add_custom_command(OUTPUT ${output}
    COMMAND ${LOGARIX_STAMP_TOOL} --web ${shell}
      $<TARGET_FILE_DIR:${target}>/${target}.js $<TARGET_FILE_DIR:${target}>/${target}.wasm
      ${output}
    DEPENDS ${target} ${LOGARIX_STAMP_TOOL} ${ARGV2}
    COMMENT "Writing ${output} with its module and checksum")
endfunction()
logarix_web_file(${CMAKE_BINARY_DIR}/logarix-stamped.html logarix_page ${web}/page.html)
logarix_web_file(${CMAKE_BINARY_DIR}/logarix-node.js logarix_node)

set(site ${CMAKE_BINARY_DIR}/site)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/logarix.html ${site}/index.html ${site}/manifest.webmanifest
    ${site}/sw.js
  COMMAND ${CMAKE_COMMAND} -E make_directory ${site}
  COMMAND ${CMAKE_COMMAND} -DSTAMPED=${CMAKE_BINARY_DIR}/logarix-stamped.html
    -DPAGE=${CMAKE_BINARY_DIR}/logarix.html -DSITE=${site} -DSOURCES=${web}
    -P ${PROJECT_SOURCE_DIR}/cmake/WebPages.cmake
  DEPENDS ${CMAKE_BINARY_DIR}/logarix-stamped.html ${PROJECT_SOURCE_DIR}/cmake/WebPages.cmake
    ${web}/site/manifest.webmanifest ${web}/site/sw.js
  COMMENT "Writing logarix.html and the site")
set(icons ${site}/icon-192.png ${site}/icon-512.png ${site}/icon-maskable-512.png)
add_custom_command(OUTPUT ${icons}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${site}
  COMMAND ${LOGARIX_ICON_TOOL} ${site}
  DEPENDS ${LOGARIX_ICON_TOOL}
  COMMENT "Drawing the site's icons")
add_custom_target(logarix_web_files ALL
  DEPENDS ${CMAKE_BINARY_DIR}/logarix.html ${CMAKE_BINARY_DIR}/logarix-node.js
    ${site}/index.html ${icons})
