# Layers look only down:
#   x87, host <- platform <- screen <- help <- conversions <- shell <- cli
#                platform <- frontends <- cli
# (the machine interface is platform; a frontend knows the machine, never
# the program's subsystems). Each layer's libraries compile against a view of
# src/ that holds that layer and the layers below it and nothing else, so an
# include of a higher layer's header fails to compile; and the build checks
# every include, relative ones too, before it compiles anything
# (scripts/check-layers, which names them).

# What each layer may include besides itself, from the one table of them.
set(logarix_layer_table ${CMAKE_CURRENT_LIST_DIR}/layers.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${logarix_layer_table})
file(STRINGS ${logarix_layer_table} logarix_layer_rows REGEX "^[a-z]")
foreach(row IN LISTS logarix_layer_rows)
  string(REPLACE " " ";" row "${row}")
  list(POP_FRONT row layer)
  set(LOGARIX_LAYERS_BELOW_${layer} ${row})
endforeach()

# The folder that shows a layer and those below it, made at configure time.
function(logarix_layer_view layer result)
  set(view ${PROJECT_BINARY_DIR}/layer_views/${layer})
  file(MAKE_DIRECTORY ${view})
  foreach(seen IN LISTS LOGARIX_LAYERS_BELOW_${layer} ITEMS ${layer})
    file(REMOVE ${view}/${seen})  # the link only, never what it points to
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${seen} ${view}/${seen} SYMBOLIC)
  endforeach()
  set(${result} ${view} PARENT_SCOPE)
endfunction()

# The check of every include in src/, run again whenever a source changes;
# nothing of the program compiles before it has passed.
file(GLOB_RECURSE logarix_layer_sources CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/src/*.cpp ${PROJECT_SOURCE_DIR}/src/*.h)
set(logarix_layer_stamp ${PROJECT_BINARY_DIR}/layers_checked)
add_custom_command(
  OUTPUT ${logarix_layer_stamp}
  COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/check-layers ${PROJECT_SOURCE_DIR}/src
  COMMAND ${CMAKE_COMMAND} -E touch ${logarix_layer_stamp}
  DEPENDS ${logarix_layer_sources} ${PROJECT_SOURCE_DIR}/scripts/check-layers
    ${logarix_layer_table}
  COMMENT "Checking that every include looks down the layers"
  VERBATIM)
add_custom_target(logarix_layer_check DEPENDS ${logarix_layer_stamp})

# Puts a layer's library on its view; those that link it see no more.
function(logarix_layer target layer)
  logarix_layer_view(${layer} view)
  target_include_directories(${target} PUBLIC ${view})
  add_dependencies(${target} logarix_layer_check)
endfunction()
