# End-to-end tests of dietreport: the executables run in scratch suites
# (the sample suite after dietscan, and result files written by hand); CSV
# and JSON are read back with Python's own parsers.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND AND TARGET dietreport)
  add_test(NAME dietreport_e2e
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/dietreport_e2e.py
                   $<TARGET_FILE:dietscan> $<TARGET_FILE:dietreport>
                   ${PROJECT_SOURCE_DIR}/examples/suite ${CMAKE_CURRENT_LIST_DIR}/data/dietreport)
endif()
# The printable page in headless Chromium (skipped, saying so, where no
# browser is installed; CI installs one and requires it).
if(Python3_Interpreter_FOUND AND TARGET dietreport)
  add_test(NAME dietreport_page
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/dietreport_page.py
                   $<TARGET_FILE:dietscan> $<TARGET_FILE:dietreport>
                   ${PROJECT_SOURCE_DIR}/examples/suite)
  set_tests_properties(dietreport_page PROPERTIES TIMEOUT 600 SKIP_RETURN_CODE 77)
endif()
