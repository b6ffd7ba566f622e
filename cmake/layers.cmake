# The folders of the project are layers: a folder's sources include the
# headers of their own folder and of the folders it is given, and no other
# of the project's own (the standard library and the system's headers are
# not looked at). A test (*_test.cpp) may include the test homes
# (runtime/testing) too.
#
# zelmora_layer(<target> <folder> [MAY_INCLUDE <folder>...]) makes the
# build of <target> check every *.h and *.cpp directly in <folder> (a path
# from the source tree's top, "runtime/text"), before anything of the
# target is compiled: an include of another folder fails the build, naming
# the file, the line and the folders it may include. The same file run as a
# script (cmake -P) is the check itself.

if(CMAKE_SCRIPT_MODE_FILE)
  # -DFOLDER=<folder> -DALLOWED=<folder>,... -DSOURCE_DIR=<top> -DSTAMP=<file>
  string(REPLACE "," ";" ALLOWED "${ALLOWED}")
  file(GLOB files ${SOURCE_DIR}/${FOLDER}/*.h ${SOURCE_DIR}/${FOLDER}/*.cpp)
  set(faults "")
  foreach(file ${files})
    set(allowed ${FOLDER} ${ALLOWED})
    if(file MATCHES "_test\\.cpp$")
      list(APPEND allowed runtime/testing)
    endif()
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" header "${line}")
      get_filename_component(folder "${header}" DIRECTORY)
      # A header of the same folder by its name alone, or one of no folder
      # of the project (a generated header of the build tree).
      if(folder STREQUAL "")
        continue()
      endif()
      list(FIND allowed "${folder}" found)
      if(found EQUAL -1)
        file(RELATIVE_PATH shown ${SOURCE_DIR} ${file})
        string(APPEND faults "  ${shown}: #include \"${header}\"\n")
      endif()
    endforeach()
  endforeach()
  if(faults)
    string(REPLACE ";" " " may "${ALLOWED}")
    if(may STREQUAL "")
      set(may "(none)")
    endif()
    message(FATAL_ERROR "${FOLDER} includes a folder it may not (it may include ${may}):\n"
                        "${faults}")
  endif()
  file(WRITE ${STAMP} "")
  return()
endif()

function(zelmora_layer target folder)
  cmake_parse_arguments(PARSE_ARGV 2 layer "" "" "MAY_INCLUDE")
  file(GLOB files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.h
       ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
  string(MAKE_C_IDENTIFIER "${folder}" name)
  string(REPLACE ";" "," allowed "${layer_MAY_INCLUDE}")
  set(stamp ${PROJECT_BINARY_DIR}/layers/${name}.checked)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DFOLDER=${folder} -DALLOWED=${allowed}
            -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DSTAMP=${stamp}
            -P ${PROJECT_SOURCE_DIR}/cmake/layers.cmake
    DEPENDS ${files} ${PROJECT_SOURCE_DIR}/cmake/layers.cmake
    COMMENT "Checking the includes of ${folder}/"
    VERBATIM)
  add_custom_target(${name}_layer DEPENDS ${stamp})
  add_dependencies(${target} ${name}_layer)
endfunction()
