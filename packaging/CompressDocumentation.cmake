# Run by CPack on the package's files before it packs them: each manual page
# and the changelog compressed as Debian keeps them (gzip -9n, no name or time
# stamp inside).
file(GLOB_RECURSE pages "${CPACK_TEMPORARY_DIRECTORY}/*/share/man/man[1-9]/*.[1-9]")
file(GLOB changelog "${CPACK_TEMPORARY_DIRECTORY}/*/share/doc/qlexor/changelog")
foreach(file IN LISTS pages changelog)
  execute_process(COMMAND gzip -9nf "${file}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
