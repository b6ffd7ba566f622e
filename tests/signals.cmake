# Signals while the programs run on a pseudo-terminal: the built executables
# interrupted in a scratch copy of the sample suite.
zelmora_test(signal_test ${CMAKE_CURRENT_LIST_DIR}/signal_test.cpp)
add_dependencies(signal_test dietscan disksave)
target_compile_definitions(signal_test PRIVATE
  DIETSCAN_PATH="$<TARGET_FILE:dietscan>"
  DISKSAVE_PATH="$<TARGET_FILE:disksave>"
  SAMPLE_SUITE="${PROJECT_SOURCE_DIR}/examples/suite")
target_link_libraries(signal_test PRIVATE runtime_testing)
