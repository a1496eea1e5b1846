# --help and --version, shared by the four programs. The version is the one project() sets
# at the top of CMakeLists.txt; only this small library is rebuilt when it changes.
add_library(upsift_program_info STATIC ${CMAKE_SOURCE_DIR}/src/main/program_info.cpp)
target_include_directories(upsift_program_info PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_compile_definitions(upsift_program_info PRIVATE UPSIFT_VERSION="${PROJECT_VERSION}")

set(UPSIFT_PROGRAM_NAMES upsift upsift-cmd upsift-giftest upsift-tdcheck upsift-sweep)
foreach(program ${UPSIFT_PROGRAM_NAMES})
  if(TARGET ${program})
    target_link_libraries(${program} PRIVATE upsift_program_info)
  endif()
endforeach()

# The whole-run tests compare --version and the package with it.
if(TARGET upsift_whole_run_tests)
  target_compile_definitions(upsift_whole_run_tests PRIVATE UPSIFT_VERSION="${PROJECT_VERSION}")
endif()
