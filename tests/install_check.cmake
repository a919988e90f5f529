# SPDX-License-Identifier: MIT
# Installs the build into a staging directory (DESTDIR) and runs both
# installed programs from there.
#   cmake -DBUILD_DIR=... -DSTAGE=... -DVERSION=... -P install_check.cmake
# CMake reads files as text (a CR LF comes back as LF), so bytes are
# compared as hex.
function(expect_bytes file expected what)
  file(READ "${file}" actual HEX)
  string(HEX "${expected}" wanted)
  if(NOT actual STREQUAL wanted)
    message(FATAL_ERROR "${what}: got ${actual}, want ${wanted}")
  endif()
endfunction()

file(REMOVE_RECURSE "${STAGE}")
execute_process(COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${STAGE}
                        ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix /usr
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "install failed: ${status}")
endif()

foreach(installed usr/bin/divaviv usr/bin/sizefix usr/share/man/man1/divaviv.1.gz usr/share/man/man1/sizefix.1.gz
                  usr/share/doc/pms-tools/copyright usr/share/doc/pms-tools/changelog.gz)
  if(NOT EXISTS "${STAGE}/${installed}")
    message(FATAL_ERROR "not installed: ${installed}")
  endif()
endforeach()

execute_process(COMMAND "${STAGE}/usr/bin/divaviv" --version OUTPUT_FILE "${STAGE}/out" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "installed divaviv --version: ${status}")
endif()
expect_bytes("${STAGE}/out" "DIVAVIV ${VERSION}\r\n" "divaviv --version")

set(work "${STAGE}/work")
file(MAKE_DIRECTORY "${work}")
file(WRITE "${work}/VUR.DAT" "My QTH : JO40HD\nDL:Germany:14:51.0:10.0:28\n")
execute_process(COMMAND "${STAGE}/usr/bin/divaviv" WORKING_DIRECTORY "${work}"
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "installed divaviv: ${status}")
endif()
expect_bytes("${work}/VUR.ERG" "DL 136 45 14 28 Germany\r\n" "installed divaviv's VUR.ERG")

string(ASCII 1 soh)
file(WRITE "${work}/A.MAI" "${soh}hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh??????hhhh\nabcde\n")
execute_process(COMMAND "${STAGE}/usr/bin/sizefix" A.MAI WORKING_DIRECTORY "${work}"
                OUTPUT_FILE "${STAGE}/out" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "installed sizefix: ${status}")
endif()
expect_bytes("${STAGE}/out" "A.MAI fertig.\r\n" "installed sizefix's console")
expect_bytes("${work}/A.MAI" "${soh}hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh000052hhhh\nabcde\n" "repaired A.MAI")

find_program(MAN man)
if(MAN)
  execute_process(COMMAND ${MAN} -l --warnings=all "${STAGE}/usr/share/man/man1/sizefix.1.gz"
                  OUTPUT_QUIET ERROR_VARIABLE warnings RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
    message(FATAL_ERROR "sizefix.1 does not render cleanly: ${warnings}")
  endif()
  execute_process(COMMAND ${MAN} -l --warnings=all "${STAGE}/usr/share/man/man1/divaviv.1.gz"
                  OUTPUT_QUIET ERROR_VARIABLE warnings RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
    message(FATAL_ERROR "divaviv.1 does not render cleanly: ${warnings}")
  endif()
endif()
file(REMOVE_RECURSE "${STAGE}")
