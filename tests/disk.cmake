# End-to-end tests of disksave and diskload: the built executables, run in a
# scratch suite with scripted keys, their screen log read from standard output.
zelmora_test(disk_e2e_test ${CMAKE_CURRENT_LIST_DIR}/disk_e2e_test.cpp)
add_dependencies(disk_e2e_test disksave diskload)
target_compile_definitions(disk_e2e_test PRIVATE
  DISKSAVE_PATH="$<TARGET_FILE:disksave>"
  DISKLOAD_PATH="$<TARGET_FILE:diskload>"
  SAMPLE_SUITE="${PROJECT_SOURCE_DIR}/examples/suite")
target_link_libraries(disk_e2e_test PRIVATE runtime_testing)

# Both dialogues in one process on a failing disk: every change to the disk
# failed in turn.
zelmora_test(disk_faults_test ${CMAKE_CURRENT_LIST_DIR}/disk_faults_test.cpp)
target_link_libraries(disk_faults_test PRIVATE disksave_lib diskload_lib runtime_command_testing)
