# The manual pages: scdoc sources in man/ (upsift.1.scd, upsift.toml.5.scd, ...), turned into
# roff and gzipped into <build>/man/ as part of the normal build. Written to a temporary name
# first, so a failed run never leaves a page that looks up to date.
option(UPSIFT_MAN "Build the manual pages (needs scdoc)" ON)
set(UPSIFT_MAN_PAGES "")
if(UPSIFT_MAN)
  find_program(SCDOC_PROGRAM scdoc REQUIRED)
  find_program(GZIP_PROGRAM gzip REQUIRED)
  file(GLOB UPSIFT_MAN_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/man/*.scd)
  foreach(source ${UPSIFT_MAN_SOURCES})
    get_filename_component(page ${source} NAME_WLE)
    set(roff ${CMAKE_BINARY_DIR}/man/${page})
    add_custom_command(
      OUTPUT ${roff} ${roff}.gz
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
      COMMAND sh -c [["$1" <"$3" >"$4.tmp" && mv "$4.tmp" "$4" && "$2" -9nc "$4" >"$4.gz.tmp" && mv "$4.gz.tmp" "$4.gz"]]
              sh ${SCDOC_PROGRAM} ${GZIP_PROGRAM} ${source} ${roff}
      DEPENDS ${source}
      COMMENT "Manual page ${page}"
      VERBATIM)
    list(APPEND UPSIFT_MAN_PAGES ${roff})
  endforeach()
  add_custom_target(man ALL DEPENDS ${UPSIFT_MAN_PAGES})
endif()

# The whole-run tests render every page and need to know whether there are any.
if(TARGET upsift_whole_run_tests)
  if(UPSIFT_MAN)
    target_compile_definitions(upsift_whole_run_tests PRIVATE UPSIFT_MAN_BUILT=1)
  else()
    target_compile_definitions(upsift_whole_run_tests PRIVATE UPSIFT_MAN_BUILT=0)
  endif()
endif()
