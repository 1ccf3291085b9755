# Run by `make install` and by the package build: installs the examples that
# start the door into share/doc/qlexor/examples, each naming the program by
# the path it is installed at. The sources name the Debian package's place,
# /usr/games/; under another prefix that is replaced by <prefix>/games/.
# (file(READ) drops carriage returns: these are files of Unix lines.)
#
# QL_EXAMPLES_FROM: the source folder; QL_EXAMPLES: the file names;
# QL_EXAMPLES_STAGE: a folder of the build where the installed forms are made.
set(games "${CMAKE_INSTALL_PREFIX}/games/")
set(staged "")
foreach(name IN LISTS QL_EXAMPLES)
  file(READ "${QL_EXAMPLES_FROM}/${name}" text)
  string(REPLACE "/usr/games/" "${games}" text "${text}")
  file(WRITE "${QL_EXAMPLES_STAGE}/${name}" "${text}")
  list(APPEND staged "${QL_EXAMPLES_STAGE}/${name}")
endforeach()
# (file(INSTALL) puts DESTDIR, where the package is staged, in front.)
file(INSTALL ${staged} DESTINATION "${CMAKE_INSTALL_PREFIX}/share/doc/qlexor/examples")
