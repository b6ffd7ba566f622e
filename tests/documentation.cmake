# The README and the manual pages against the program's nutrient list, food
# record labels and the report's spellings.
zelmora_test(documentation_test ${CMAKE_CURRENT_LIST_DIR}/documentation_test.cpp)
target_link_libraries(documentation_test PRIVATE suite dietreport_lib)
target_compile_definitions(documentation_test PRIVATE
  SOURCE_DIR="${PROJECT_SOURCE_DIR}"
  INSTALLED_README="${PROJECT_BINARY_DIR}/packaging/README.md")
