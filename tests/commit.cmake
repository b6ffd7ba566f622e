# The diet analysis as real processes: killed at every step of its commit,
# two runs at once on one data directory, files no run may read, and the
# report read beside them.
add_executable(commit_crash_driver ${CMAKE_CURRENT_LIST_DIR}/commit_crash_driver.cpp)
target_link_libraries(commit_crash_driver PRIVATE dietscan_lib)
zelmora_test(dietscan_process_test ${CMAKE_CURRENT_LIST_DIR}/dietscan_process_test.cpp)
add_dependencies(dietscan_process_test dietscan dietreport commit_crash_driver)
target_compile_definitions(dietscan_process_test PRIVATE
  DIETSCAN_PATH="$<TARGET_FILE:dietscan>"
  DIETREPORT_PATH="$<TARGET_FILE:dietreport>"
  CRASH_DRIVER_PATH="$<TARGET_FILE:commit_crash_driver>"
  SAMPLE_SUITE="${PROJECT_SOURCE_DIR}/examples/suite")
target_link_libraries(dietscan_process_test PRIVATE runtime_testing)
