# Installation and the Debian package.
#
# `cmake --install build [--strip]` puts the programs of ZELMORA_PROGRAMS in
# bin/, their gzipped manual pages in share/man/man1/, the food database that
# a new suite copies in share/zelmora/aNEW#, and the README (without its
# source-tree sections), the changelog, the copyright file, the sample
# suite (without its food database, which is the same one) and its record
# as CSV in share/doc/zelmora/. `cpack -G DEB` in the build tree makes the
# Debian package of the same files, stripped.

include(GNUInstallDirs)

set(ZELMORA_MAINTAINER "ZELMORA developers <zelmora@zelmora.invalid>"
    CACHE STRING "Maintainer of the package: name and mail address")

find_program(ZELMORA_GZIP gzip REQUIRED)
set(zelmora_staged ${CMAKE_CURRENT_BINARY_DIR}/packaging)
set(zelmora_gzipped "")

# `source` (a file of the source tree, or of the build tree when
# `configured` is given, after @VARIABLE@ substitution) compressed as
# Debian wants it: gzip -9, no name and no time stamp in the file.
function(zelmora_gzip source name)
  if(ARGN STREQUAL "configured")
    configure_file(${source} ${zelmora_staged}/${name}.in @ONLY)
    set(source ${zelmora_staged}/${name}.in)
  endif()
  add_custom_command(
    OUTPUT ${zelmora_staged}/${name}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${zelmora_staged}/${name}
    COMMAND ${ZELMORA_GZIP} -9nf ${zelmora_staged}/${name}
    DEPENDS ${source}
    VERBATIM)
  set(zelmora_gzipped ${zelmora_gzipped} ${zelmora_staged}/${name}.gz PARENT_SCOPE)
endfunction()

foreach(program IN LISTS ZELMORA_PROGRAMS)
  install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  zelmora_gzip(${PROJECT_SOURCE_DIR}/doc/man/${program}.1 ${program}.1)
  install(FILES ${zelmora_staged}/${program}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

# A stripped program keeps no .comment section: the compiler's version
# strings in it serve no one at run time.
foreach(program IN LISTS ZELMORA_PROGRAMS)
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(
        COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:${program}>\"
        COMMAND_ERROR_IS_FATAL ANY)
    endif()")
endforeach()

# The installed README is the part of README.md above its line
# "<!-- source tree only -->": what follows is about building and testing.
file(READ ${PROJECT_SOURCE_DIR}/README.md zelmora_readme)
string(FIND "${zelmora_readme}" "<!-- source tree only -->" zelmora_cut)
if(zelmora_cut GREATER_EQUAL 0)
  string(SUBSTRING "${zelmora_readme}" 0 ${zelmora_cut} zelmora_readme)
endif()
string(STRIP "${zelmora_readme}" zelmora_readme)
file(WRITE ${zelmora_staged}/README.md "${zelmora_readme}\n")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/README.md)

zelmora_gzip(${PROJECT_SOURCE_DIR}/packaging/changelog changelog configured)
configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright ${zelmora_staged}/copyright @ONLY)
add_custom_target(zelmora_docs ALL DEPENDS ${zelmora_gzipped})

install(FILES ${zelmora_staged}/README.md ${zelmora_staged}/copyright
              ${zelmora_staged}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY "${PROJECT_SOURCE_DIR}/examples/suite/aNEW#"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/zelmora)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/suite DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples
        PATTERN .gitattributes EXCLUDE
        PATTERN "aNEW#" EXCLUDE)
install(FILES ${PROJECT_SOURCE_DIR}/examples/sample-record.csv
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

set(CPACK_PACKAGE_NAME zelmora)
set(CPACK_PACKAGE_VENDOR "ZELMORA developers")
set(CPACK_PACKAGE_CONTACT "${ZELMORA_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "diet record, analysis, report, backup and restore of a health suite")
# Read here rather than named as CPACK_PACKAGE_DESCRIPTION_FILE, which CPack
# would escape as XML ("'" becoming "&apos;").
file(READ ${PROJECT_SOURCE_DIR}/packaging/description.txt CPACK_DEBIAN_PACKAGE_DESCRIPTION)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
include(CPack)
