# End-to-end tests of disksave and diskload: the built executables, run in a
# scratch suite with scripted keys, their screen log read from standard output.
zelmora_test(disk_e2e_test ${CMAKE_CURRENT_LIST_DIR}/disk_e2e_test.cpp)
add_dependencies(disk_e2e_test disksave diskload)
target_compile_definitions(disk_e2e_test PRIVATE
  DISKSAVE_PATH="$<TARGET_FILE:disksave>"
  DISKLOAD_PATH="$<TARGET_FILE:diskload>"
  SAMPLE_SUITE="${PROJECT_SOURCE_DIR}/examples/suite")
target_include_directories(disk_e2e_test PRIVATE ${PROJECT_SOURCE_DIR})
