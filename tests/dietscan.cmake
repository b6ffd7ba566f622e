# End-to-end run of the diet analysis on a small suite: the executable is
# started in a scratch copy of the suite, with no keyboard and the screen
# log on standard output, and its result files, screen log, standard error
# and exit status are compared with the checked-in expectations.
add_test(NAME dietscan_small_suite
         COMMAND ${CMAKE_COMMAND}
                 -DPROGRAM=$<TARGET_FILE:dietscan>
                 -DSUITE=${CMAKE_CURRENT_LIST_DIR}/data/dietscan-small/suite
                 -DEXPECTED=${CMAKE_CURRENT_LIST_DIR}/data/dietscan-small/expected
                 -DWORK=${CMAKE_CURRENT_BINARY_DIR}/dietscan-small
                 -P ${CMAKE_CURRENT_LIST_DIR}/dietscan_end_to_end.cmake)
