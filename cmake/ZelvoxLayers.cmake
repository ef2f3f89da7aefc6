# Layers are enforced by headers as well as by symbols: a target finds only the headers of
# its own layer and of the layers it links (directly, and through their PUBLIC links), so an
# include of a layer that the target does not link fails to build.
#
#   zelvox_layer(<target>)
#
# Call it in the layer's own folder after add_library(). The folder is the layer: its headers
# keep their include paths ("link/engine/link_engine.h" for src/link/engine, "panel-sim/…" for
# tools/panel-sim, "fakes/…" for tests/fakes), but they are reached through an include root of
# the layer's own in the build folder (layers/<folder>), which the target exposes as its
# PUBLIC include directory. CMake hands that root on along the link graph like any usage
# requirement, so nobody names include folders by hand.
#
# A root holds a symbolic link to the layer's folder, so new headers appear without a new
# configure. A folder that has layers of its own below it (src/link above src/link/engine,
# src/ui above src/ui/grids) gets one link per header instead, so that its sub-layers stay out
# of its root; its header list is globbed with CONFIGURE_DEPENDS, so an added header re-runs
# the configure on the next build. Several targets in one folder share its root.
#
# Test and benchmark executables link zelvox_test_headers: the test folders' own helpers
# ("support/…", "e2e/…", a suite's headers), every folder of tests/ that is not a layer of
# its own. The test doubles of tests/fakes are a layer: a test sees them when it links them.
#
# tests/layers proves that the rule bites.

set(ZELVOX_LAYER_ROOTS ${PROJECT_BINARY_DIR}/layers)

# "src/link/engine" -> "link/engine": the include path of a folder's headers is its path
# below the top folder that holds it (src, tools or tests).
function(_zelvox_layer_names dir prefix_var key_var)
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${dir})
  if(rel MATCHES "^\\.\\./" OR NOT rel MATCHES "^[^/]+/.+")
    message(FATAL_ERROR "zelvox_layer: ${dir} is not a folder below src/, tools/ or tests/")
  endif()
  string(FIND ${rel} "/" slash)
  math(EXPR slash "${slash} + 1")
  string(SUBSTRING ${rel} ${slash} -1 prefix)
  string(REPLACE "/" "." key ${rel})
  set(${prefix_var} ${prefix} PARENT_SCOPE)
  set(${key_var} ${key} PARENT_SCOPE)
endfunction()

function(zelvox_layer target)
  _zelvox_layer_names(${CMAKE_CURRENT_SOURCE_DIR} prefix key)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    set(scope INTERFACE)
  elseif(type STREQUAL "EXECUTABLE")
    set(scope PRIVATE)
  else()
    set(scope PUBLIC)
  endif()
  target_include_directories(${target} ${scope} ${ZELVOX_LAYER_ROOTS}/${key})
  set_property(GLOBAL APPEND PROPERTY ZELVOX_LAYER_DIRS ${CMAKE_CURRENT_SOURCE_DIR})
  set_property(GLOBAL APPEND PROPERTY ZELVOX_LAYER_TARGETS ${target})
  set_property(TARGET ${target} PROPERTY ZELVOX_LAYER_DIR ${CMAKE_CURRENT_SOURCE_DIR})
endfunction()

# The test folders' own headers (see above); filled in with the roots.
add_library(zelvox_test_headers INTERFACE)
target_include_directories(zelvox_test_headers INTERFACE ${ZELVOX_LAYER_ROOTS}/tests)

function(_zelvox_layer_link from to)
  get_filename_component(parent ${to} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${from} ${to} SYMBOLIC)
endfunction()

# TRUE when a registered layer folder lies below dir.
function(_zelvox_layer_has_nested dir dirs var)
  set(nested FALSE)
  foreach(other IN LISTS dirs)
    string(FIND "${other}" "${dir}/" at)
    if(at EQUAL 0)
      set(nested TRUE)
    endif()
  endforeach()
  set(${var} ${nested} PARENT_SCOPE)
endfunction()

# Links the entries of dir into root/prefix: headers one by one, folders that are no layer
# and hold none as a whole, folders that hold layers by their own entries again.
function(_zelvox_layer_link_entries dir prefix root dirs)
  file(GLOB entries LIST_DIRECTORIES true CONFIGURE_DEPENDS ${dir}/*)
  foreach(entry IN LISTS entries)
    get_filename_component(name ${entry} NAME)
    if(IS_DIRECTORY ${entry})
      if(entry IN_LIST dirs)
        continue()
      endif()
      _zelvox_layer_has_nested(${entry} "${dirs}" nested)
      if(nested)
        _zelvox_layer_link_entries(${entry} ${prefix}/${name} ${root} "${dirs}")
      else()
        _zelvox_layer_link(${entry} ${root}/${prefix}/${name})
      endif()
    elseif(name MATCHES "\\.(h|hh|hpp|inc|ipp)$")
      _zelvox_layer_link(${entry} ${root}/${prefix}/${name})
    endif()
  endforeach()
endfunction()

# An include folder inside src/, tools/ or tests/ would open headers past the roots: the
# configure stops at one (target_include_directories with a source folder, as the layers
# used to have it), naming the target.
function(_zelvox_layer_check_folders dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    foreach(property INCLUDE_DIRECTORIES INTERFACE_INCLUDE_DIRECTORIES)
      get_target_property(folders ${target} ${property})
      if(NOT folders)
        continue()
      endif()
      foreach(folder IN LISTS folders)
        foreach(top src tools tests)
          string(FIND "${folder}/" "${PROJECT_SOURCE_DIR}/${top}/" at)
          if(at GREATER_EQUAL 0)
            message(FATAL_ERROR "${target}: include folder ${folder} bypasses the layers' "
              "include roots; call zelvox_layer(<target>) in the layer's folder and link the "
              "layers whose headers it uses (cmake/ZelvoxLayers.cmake)")
          endif()
        endforeach()
      endforeach()
    endforeach()
  endforeach()
  get_property(subdirectories DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    _zelvox_layer_check_folders(${subdirectory})
  endforeach()
endfunction()

# Runs once at the end of the configure, when every layer is known: builds layers/ anew.
function(_zelvox_layer_roots)
  _zelvox_layer_check_folders(${PROJECT_SOURCE_DIR})
  get_property(dirs GLOBAL PROPERTY ZELVOX_LAYER_DIRS)
  list(REMOVE_DUPLICATES dirs)
  # Removes links, never what they point to.
  file(REMOVE_RECURSE ${ZELVOX_LAYER_ROOTS})
  foreach(dir IN LISTS dirs)
    _zelvox_layer_names(${dir} prefix key)
    set(root ${ZELVOX_LAYER_ROOTS}/${key})
    _zelvox_layer_has_nested(${dir} "${dirs}" nested)
    if(nested)
      file(MAKE_DIRECTORY ${root}/${prefix})
      _zelvox_layer_link_entries(${dir} ${prefix} ${root} "${dirs}")
    else()
      _zelvox_layer_link(${dir} ${root}/${prefix})
    endif()
  endforeach()
  file(MAKE_DIRECTORY ${ZELVOX_LAYER_ROOTS}/tests)
  _zelvox_layer_link_entries(${PROJECT_SOURCE_DIR}/tests "" ${ZELVOX_LAYER_ROOTS}/tests "${dirs}")
endfunction()

cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL _zelvox_layer_roots)
