# The programs on a pseudo-terminal as a user meets them: failures, sizes,
# resizes, Ctrl-Z and fg under dash, colours, dumb terminals, typed letters.
zelmora_test(terminal_e2e_test ${CMAKE_CURRENT_LIST_DIR}/terminal_e2e_test.cpp)
add_dependencies(terminal_e2e_test dietscan disksave)
target_link_libraries(terminal_e2e_test PRIVATE runtime_testing)
target_compile_definitions(terminal_e2e_test PRIVATE
  DIETSCAN_PATH="$<TARGET_FILE:dietscan>"
  DISKSAVE_PATH="$<TARGET_FILE:disksave>"
  SAMPLE_SUITE="${PROJECT_SOURCE_DIR}/examples/suite")
