# Where `cmake --install` and the Debian package put things (the usual FHS places under
# the prefix, /usr for the package):
#   bin/                            the four programs side by side: the door runs
#                                   upsift-giftest and upsift-tdcheck from its own directory
#   share/man/man1, man5            the manual pages
#   share/doc/upsift/               README.md and docs/ (so the README's links hold)
#   share/doc/upsift/examples/      the sample board: upsift.toml, KORVANE.INI and the
#                                   wrappers a BBS starts the door through
include(GNUInstallDirs)

foreach(program ${UPSIFT_PROGRAM_NAMES})
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

foreach(roff ${UPSIFT_MAN_PAGES})
  string(REGEX MATCH "[0-9]$" section ${roff})
  install(FILES ${roff}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()

install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_SOURCE_DIR}/examples/README ${CMAKE_SOURCE_DIR}/examples/upsift.toml
              ${CMAKE_SOURCE_DIR}/examples/KORVANE.INI
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
install(PROGRAMS ${CMAKE_SOURCE_DIR}/examples/upsift-stdio ${CMAKE_SOURCE_DIR}/examples/upsift-door32
                 ${CMAKE_SOURCE_DIR}/examples/upsift-serial
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

# The whole-run tests install this build into a temporary prefix and run it from there.
if(TARGET upsift_whole_run_tests)
  target_compile_definitions(upsift_whole_run_tests PRIVATE UPSIFT_CMAKE_COMMAND="${CMAKE_COMMAND}")
endif()
