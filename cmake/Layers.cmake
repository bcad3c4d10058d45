# Layers look only down: platform <- screen <- help <- conversions <- shell
# <- cli. Each layer's libraries compile against a view of src/ that holds
# that layer and the layers below it and nothing else, so an include of a
# higher layer's header fails to compile. scripts/check-layers lists such
# includes by name.
set(LOGARIX_LAYERS platform screen help conversions shell cli)

# The folder that shows a layer and those below it, made at configure time.
function(logarix_layer_view layer result)
  set(view ${PROJECT_BINARY_DIR}/layer_views/${layer})
  file(MAKE_DIRECTORY ${view})
  foreach(below IN LISTS LOGARIX_LAYERS)
    file(REMOVE ${view}/${below})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${below} ${view}/${below} SYMBOLIC)
    if(below STREQUAL layer)
      break()
    endif()
  endforeach()
  set(${result} ${view} PARENT_SCOPE)
endfunction()

# Puts a layer's library on its view; those that link it see no more.
function(logarix_layer target layer)
  logarix_layer_view(${layer} view)
  target_include_directories(${target} PUBLIC ${view})
endfunction()
