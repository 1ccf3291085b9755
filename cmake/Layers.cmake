# The door's layers, one static library each, named after its folder, for
# the programs' build and the fuzz build alike:
#
#   platform  <-  dropfiles  <-  doorkit  <-  records  <-  league  <-  web  <-  game
#   platform  <-  config-editor
#
# A layer sees the headers of its own folder and of the layers it links, and
# no others: an include of a layer above it, or beside it, does not compile.

cmake_path(GET CMAKE_CURRENT_LIST_DIR PARENT_PATH QL_ROOT)

find_package(PkgConfig REQUIRED)
include(${CMAKE_CURRENT_LIST_DIR}/LoadedLibraries.cmake)
# The sysop's terminal; the league's signatures (Ed25519). Both are loaded
# only by the programs that use them, when they first do.
pkg_check_modules(NCURSESW REQUIRED IMPORTED_TARGET ncursesw)
ql_loaded_library(NCURSESW curses.h newterm)
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
ql_loaded_library(SODIUM sodium.h sodium_init)

# The headers of a library loaded when first needed, and its soname as
# QL_<MODULE>_LIBRARY; the library itself is not linked.
function(ql_uses_loaded target module)
  target_include_directories(${target} PRIVATE ${${module}_INCLUDE_DIRS})
  target_compile_options(${target} PRIVATE ${${module}_CFLAGS_OTHER})
  target_compile_definitions(${target} PRIVATE QL_${module}_LIBRARY="${QL_${module}_LIBRARY}")
  target_link_libraries(${target} PRIVATE ${CMAKE_DL_LIBS})
endfunction()

# Makes `directory` hold the links given as pairs, a name and the path it
# stands for, and nothing else: links of an earlier configuration go (the
# links only, never what they point to).
function(ql_link_directory directory)
  file(MAKE_DIRECTORY ${directory})
  file(GLOB earlier LIST_DIRECTORIES true ${directory}/*)
  if(earlier)
    file(REMOVE ${earlier})
  endif()
  set(pairs ${ARGN})
  while(pairs)
    list(POP_FRONT pairs name path)
    file(CREATE_LINK ${path} ${directory}/${name} SYMBOLIC)
  endwhile()
endfunction()

# `target` sees the headers of the source folders named (includes are written
# "folder/file.h"): its include directory in the build tree holds a link to
# each of them and to nothing else, so the source root is never on the path.
function(ql_sees target scope)
  set(links "")
  foreach(folder ${ARGN})
    list(APPEND links ${folder} ${QL_ROOT}/${folder})
  endforeach()
  ql_link_directory(${CMAKE_BINARY_DIR}/sees/${target} ${links})
  target_include_directories(${target} ${scope} ${CMAKE_BINARY_DIR}/sees/${target})
endfunction()

# One layer: the sources of its folder (a folder's sources are picked up as
# they are added; main.cpp is the program's), its own headers, and the
# layers and libraries it uses, whose headers it sees in turn.
function(ql_layer name folder)
  file(GLOB sources CONFIGURE_DEPENDS ${QL_ROOT}/${folder}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  if(sources)
    add_library(${name} STATIC ${sources})
    set(scope PUBLIC)
  else()
    add_library(${name} INTERFACE)
    set(scope INTERFACE)
  endif()
  ql_sees(${name} ${scope} ${folder})
  target_link_libraries(${name} ${scope} ${ARGN})
endfunction()

# Every layer, each linking the layers it uses.
function(ql_add_layers)
  ql_layer(ql_platform platform)
  ql_uses_loaded(ql_platform NCURSESW)
  ql_layer(ql_dropfiles dropfiles ql_platform)
  ql_layer(ql_doorkit doorkit ql_dropfiles ql_platform)
  ql_layer(ql_records records ql_platform)
  ql_layer(ql_league league ql_records ql_platform)
  ql_uses_loaded(ql_league SODIUM)
  ql_layer(ql_web web ql_league ql_records ql_platform)
  ql_layer(ql_game game ql_web ql_league ql_records ql_doorkit ql_dropfiles ql_platform)
  ql_layer(ql_config_editor config-editor ql_platform)
endfunction()
