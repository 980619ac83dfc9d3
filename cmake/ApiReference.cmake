# SPDX-License-Identifier: Apache-2.0
# The API reference for host developers, made by Doxygen from the public
# header exports/discovery.h: HTML for the development package's
# documentation folder and manual pages in section 3. Off by default, so a
# build without Doxygen works; the packages turn it on.
option(DISCOVERY_BUILD_DOCS "Build the API reference (needs doxygen)" OFF)
set(DISCOVERY_API_DOC_DIR ${CMAKE_INSTALL_DOCDIR}/api CACHE STRING
    "Where the HTML API reference is installed, relative to the prefix")
if(NOT DISCOVERY_BUILD_DOCS)
  return()
endif()

find_package(Doxygen)
if(NOT DOXYGEN_FOUND)
  message(FATAL_ERROR "DISCOVERY_BUILD_DOCS needs doxygen: install it (scripts/install-deps.sh) "
                      "or configure with -DDISCOVERY_BUILD_DOCS=OFF")
endif()

set(DISCOVERY_API_REFERENCE_DIR ${CMAKE_BINARY_DIR}/api-reference)
set(api_doxyfile ${CMAKE_BINARY_DIR}/Doxyfile.api)
configure_file(${CMAKE_SOURCE_DIR}/docs/api/Doxyfile.in ${api_doxyfile} @ONLY)
set(api_stamp ${DISCOVERY_API_REFERENCE_DIR}/stamp)
# A fresh output folder each time: pages of a removed export do not linger.
add_custom_command(OUTPUT ${api_stamp}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${DISCOVERY_API_REFERENCE_DIR}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${DISCOVERY_API_REFERENCE_DIR}
  COMMAND Doxygen::doxygen ${api_doxyfile}
  # Doxygen links every member to its page, also the fields of the result
  # struct; those two names would only crowd section 3.
  COMMAND ${CMAKE_COMMAND} -E rm -f ${DISCOVERY_API_REFERENCE_DIR}/man/man3/strAddress.3
          ${DISCOVERY_API_REFERENCE_DIR}/man/man3/nResult.3
  COMMAND ${CMAKE_COMMAND} -E touch ${api_stamp}
  DEPENDS ${CMAKE_SOURCE_DIR}/exports/discovery.h ${api_doxyfile}
  COMMENT "API reference (HTML and section 3 manual pages)"
  VERBATIM)
add_custom_target(discovery_api_reference ALL DEPENDS ${api_stamp})

install(DIRECTORY ${DISCOVERY_API_REFERENCE_DIR}/html/ DESTINATION ${DISCOVERY_API_DOC_DIR} COMPONENT development)
install(DIRECTORY ${DISCOVERY_API_REFERENCE_DIR}/man/man3 DESTINATION ${CMAKE_INSTALL_MANDIR} COMPONENT development)
