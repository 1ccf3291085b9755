# Libraries the programs load the first time they need them (platform/
# loaded_library.h) rather than link: the curses of the sysop's terminal and
# the league's libsodium. A program is built with their headers and names
# each by the soname a program linked with it would need, found by linking a
# probe that uses one of its functions: the soname the probe needs beyond
# what an empty program needs (the first, where the library brings others).
# Each library's path by its soname is kept in the global property
# QL_LOADED_LIBRARIES, for the Debian package's dependencies (dpkg-shlibdeps
# sees only what a program links).

set(QL_PROBE_DIR ${CMAKE_BINARY_DIR}/loaded-library-probes)

# The sonames a probe program needs (NEEDED entries), in their order.
function(ql_needed_sonames variable name libraries source)
  set(probe ${QL_PROBE_DIR}/${name})
  file(WRITE ${probe}.cpp "${source}")
  try_compile(built ${probe}-build SOURCES ${probe}.cpp LINK_LIBRARIES ${libraries}
              COPY_FILE ${probe} OUTPUT_VARIABLE log)
  if(NOT built)
    message(FATAL_ERROR "Cannot link a program with ${libraries}:\n${log}")
  endif()
  execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${probe} OUTPUT_VARIABLE dump
                  COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCHALL "NEEDED +[^ \n]+" lines "${dump}")
  list(TRANSFORM lines REPLACE "NEEDED +" "")
  set(${variable} ${lines} PARENT_SCOPE)
endfunction()

# QL_<MODULE>_LIBRARY: the soname by which the programs load the library of
# the pkg-config module found as <MODULE> (PkgConfig::<MODULE>), whose
# `header` declares `function`.
function(ql_loaded_library module header function)
  if(NOT DEFINED QL_${module}_LIBRARY)
    ql_needed_sonames(plain none "" "int main() { return 0; }\n")
    ql_needed_sonames(linked ${module} PkgConfig::${module}
                      "#include <${header}>\nauto* volatile used = &${function};\nint main() { return used == nullptr; }\n")
    list(REMOVE_ITEM linked ${plain})
    if(NOT linked)
      message(FATAL_ERROR "A program linked with ${module} needs no library of its own")
    endif()
    list(GET linked 0 soname)
    set(QL_${module}_LIBRARY ${soname} CACHE INTERNAL "soname of the library ${module} loads")
  endif()
  set_property(GLOBAL APPEND PROPERTY QL_LOADED_LIBRARIES
               ${${module}_LIBDIR}/${QL_${module}_LIBRARY})
endfunction()

# The Debian package that holds a library file, with its architecture
# ("libsodium23:amd64"); "" when dpkg knows none. On a merged /usr a library
# in /usr/lib may be registered under /lib.
function(ql_owning_package variable path)
  set(${variable} "" PARENT_SCOPE)
  find_program(QL_DPKG_QUERY dpkg-query)
  string(REGEX REPLACE "^/usr/" "/" alias ${path})
  foreach(candidate ${path} ${alias})
    execute_process(COMMAND ${QL_DPKG_QUERY} --search ${candidate} OUTPUT_VARIABLE owner
                    RESULT_VARIABLE failed ERROR_QUIET)
    if(NOT failed AND owner MATCHES "^([^ ,]+): ")
      set(${variable} ${CMAKE_MATCH_1} PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

# The dependencies of a Debian package on the libraries the programs load, as
# dpkg-shlibdeps would give them were the libraries linked: for each, the
# dependency its package's shlibs file gives for its soname
# ("libsodium23", "libncursesw6 (>= 6.3+20220423)"); a library whose
# package dpkg does not know is named in a warning.
function(ql_loaded_library_depends variable)
  set(${variable} "" PARENT_SCOPE)
  find_program(QL_DPKG_QUERY dpkg-query)
  if(NOT QL_DPKG_QUERY)
    return()  # no Debian system: no Debian package either
  endif()
  get_property(libraries GLOBAL PROPERTY QL_LOADED_LIBRARIES)
  set(depends "")
  foreach(library ${libraries})
    get_filename_component(soname ${library} NAME)
    string(REGEX MATCH "^(.+)\\.so\\.(.+)$" unused ${soname})
    set(shlibsKey "${CMAKE_MATCH_1} ${CMAKE_MATCH_2} ")
    ql_owning_package(package ${library})
    set(shlibs "")
    if(package)
      execute_process(COMMAND ${QL_DPKG_QUERY} --control-show ${package} shlibs
                      OUTPUT_VARIABLE shlibs ERROR_QUIET)
    endif()
    string(REPLACE "\n" ";" lines "${shlibs}")
    set(found "")
    foreach(line ${lines})
      string(FIND "${line}" "${shlibsKey}" at)
      if(at EQUAL 0 AND NOT found)
        string(LENGTH "${shlibsKey}" skip)
        string(SUBSTRING "${line}" ${skip} -1 found)
      endif()
    endforeach()
    if(found)
      list(APPEND depends ${found})
    else()
      message(WARNING "No Debian package dependency found for ${library}, which qlexor loads")
    endif()
  endforeach()
  list(JOIN depends ", " joined)
  set(${variable} "${joined}" PARENT_SCOPE)
endfunction()
