# Layers look only down:
#   x87, host <- platform <- screen <- help <- conversions <- shell <- cli
#                platform <- frontends <- cli
# (the machine interface is platform; a frontend knows the machine, never
# the program's Parts). Each layer's libraries compile against a view of
# src/ that holds that layer and the layers below it and nothing else, so an
# include of a higher layer's header fails to compile; scripts/check-layers
# names such includes.
set(LOGARIX_LAYERS_BELOW_x87 "")
set(LOGARIX_LAYERS_BELOW_host "")
set(LOGARIX_LAYERS_BELOW_platform x87 host)
set(LOGARIX_LAYERS_BELOW_screen x87 host platform)
set(LOGARIX_LAYERS_BELOW_help x87 host platform screen)
set(LOGARIX_LAYERS_BELOW_conversions x87 host platform screen help)
set(LOGARIX_LAYERS_BELOW_shell x87 host platform screen help conversions)
set(LOGARIX_LAYERS_BELOW_frontends x87 host platform)
set(LOGARIX_LAYERS_BELOW_cli x87 host platform screen help conversions shell frontends)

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

# Puts a layer's library on its view; those that link it see no more.
function(logarix_layer target layer)
  logarix_layer_view(${layer} view)
  target_include_directories(${target} PUBLIC ${view})
endfunction()
