# Run by CPack on the package's files before it packs them: each program
# stripped as Debian's own packages are (dh_strip), of its symbols, its debug
# information and the .comment and .note sections that nothing reads, by the
# strip of the architecture it is built for.
file(GLOB programs "${CPACK_TEMPORARY_DIRECTORY}/*/games/*")
foreach(program IN LISTS programs)
  execute_process(COMMAND "${CPACK_QL_STRIP}" --remove-section=.comment --remove-section=.note
                          "${program}"
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()
