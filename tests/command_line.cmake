# The command line of every installed program (ZELMORA_PROGRAMS), through
# the built executables.
set(zelmora_program_paths "")
foreach(program IN LISTS ZELMORA_PROGRAMS)
  list(APPEND zelmora_program_paths "$<TARGET_FILE:${program}>")
endforeach()
zelmora_test(command_line_e2e_test ${CMAKE_CURRENT_LIST_DIR}/command_line_e2e_test.cpp)
add_dependencies(command_line_e2e_test ${ZELMORA_PROGRAMS})
target_compile_definitions(command_line_e2e_test PRIVATE
  ZELMORA_PROGRAM_PATHS="$<JOIN:${zelmora_program_paths},:>"
  SAMPLE_SUITE="${PROJECT_SOURCE_DIR}/examples/suite"
  ZELMORA_VERSION="${PROJECT_VERSION}")
target_link_libraries(command_line_e2e_test PRIVATE runtime_testing)
