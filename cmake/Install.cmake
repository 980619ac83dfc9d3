# SPDX-License-Identifier: Apache-2.0
# Installation: GNU folders, the library's companions in a private folder of
# its own, and the pkg-config file and CMake package that host builds use.
#
#   <libdir>/libDiscovery.so.1        the library (libDiscovery.so for linking)
#   <libdir>/discovery/               language, cipher and SNMPv3 support libraries
#   <datadir>/discovery/              help pages (DiscoveryHelp/), the sample module
#   <includedir>/discovery/discovery.h
#   <bindir>/discovery, its manual page and bash completion
#   <libdir>/pkgconfig/discovery.pc, <libdir>/cmake/Discovery/
#   <docdir>/api/ and <mandir>/man3/  the API reference, with DISCOVERY_BUILD_DOCS
#                                     (cmake/ApiReference.cmake)
#
# A build tree keeps everything beside the library in bin/; the installed
# library finds the folders above from its own place (platform/locations.h).
include(CMakePackageConfigHelpers)

set(DISCOVERY_PRIVATE_LIBDIR ${CMAKE_INSTALL_LIBDIR}/discovery)
set(DISCOVERY_DATADIR ${CMAKE_INSTALL_DATADIR}/discovery)
set(DISCOVERY_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/discovery)
set(DISCOVERY_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/Discovery)

# The description of the library that both the pkg-config file and the CMake
# package are made from.
set(DISCOVERY_PACKAGE_NAME discovery)
set(DISCOVERY_PACKAGE_SUMMARY "Network discovery of printers and multifunction devices by SNMP, and the SNMP settings of their hosts")
get_target_property(DISCOVERY_SOVERSION Discovery SOVERSION)
set(DISCOVERY_LIBRARY_FILE libDiscovery.so.${DISCOVERY_SOVERSION})

# The library and its header. Discovery::Headers is for hosts that load the
# library with dlopen, Discovery::Discovery for hosts that link it.
set_target_properties(Discovery PROPERTIES PUBLIC_HEADER ${CMAKE_SOURCE_DIR}/exports/discovery.h)
install(TARGETS Discovery EXPORT DiscoveryTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT development
  PUBLIC_HEADER DESTINATION ${DISCOVERY_INCLUDEDIR} COMPONENT development)
add_library(discovery_headers INTERFACE)
set_target_properties(discovery_headers PROPERTIES EXPORT_NAME Headers)
target_include_directories(discovery_headers INTERFACE
  $<BUILD_INTERFACE:${CMAKE_SOURCE_DIR}/exports> $<INSTALL_INTERFACE:${DISCOVERY_INCLUDEDIR}>)
install(TARGETS discovery_headers EXPORT DiscoveryTargets)

# The libraries it loads by name, where its loader looks for them.
install(TARGETS DSCLANG DSCCIPHER DSCSNMPV3 LIBRARY DESTINATION ${DISCOVERY_PRIVATE_LIBDIR} COMPONENT runtime)

# Help pages (the folder name is string 185 of the language library) and the
# sample module in both forms.
file(GLOB help_pages CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/help/*.html ${CMAKE_SOURCE_DIR}/resources/help/*.css)
install(FILES ${help_pages} DESTINATION ${DISCOVERY_DATADIR}/DiscoveryHelp COMPONENT data)
install(FILES ${CMAKE_SOURCE_DIR}/resources/modules/sample-module.xml ${CMAKE_BINARY_DIR}/bin/sample-module.bin
  DESTINATION ${DISCOVERY_DATADIR} COMPONENT data)

# The tool, its manual page and its bash completion.
install(TARGETS discovery RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tools)
install(FILES ${CMAKE_BINARY_DIR}/man/discovery.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT tools)
install(FILES ${CMAKE_SOURCE_DIR}/tools/discovery/discovery.bash-completion
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME discovery COMPONENT tools)

# The CUPS backend: the program in the private folder, where it finds the
# companion libraries beside itself, a symbolic link to it in CUPS's backend
# folder (<prefix>/lib/cups/backend, not multiarch) and its settings. Mode
# 0755 root:root: CUPS runs it as lp (see the user guide's CUPS section).
install(TARGETS cups-backend RUNTIME DESTINATION ${DISCOVERY_PRIVATE_LIBDIR} COMPONENT tools)
set(DISCOVERY_CUPS_BACKEND_DIR lib/cups/backend)
install(CODE "
  set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${DISCOVERY_CUPS_BACKEND_DIR}/discovery\")
  file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${DISCOVERY_CUPS_BACKEND_DIR}\")
  file(CREATE_LINK ../../../${DISCOVERY_PRIVATE_LIBDIR}/cups-backend \"\${link}\" SYMBOLIC)
  message(STATUS \"Installing: \${link}\")" COMPONENT tools)
install(FILES ${CMAKE_SOURCE_DIR}/tools/cups_backend/cups-backend.conf
  DESTINATION ${CMAKE_INSTALL_SYSCONFDIR}/discovery
  PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ COMPONENT tools)

# pkg-config and the CMake package.
configure_file(${CMAKE_SOURCE_DIR}/cmake/package/discovery.pc.in ${CMAKE_BINARY_DIR}/package/discovery.pc @ONLY)
configure_package_config_file(${CMAKE_SOURCE_DIR}/cmake/package/DiscoveryConfig.cmake.in
  ${CMAKE_BINARY_DIR}/package/DiscoveryConfig.cmake INSTALL_DESTINATION ${DISCOVERY_CMAKEDIR})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/package/DiscoveryConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/package/discovery.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT development)
install(FILES ${CMAKE_BINARY_DIR}/package/DiscoveryConfig.cmake ${CMAKE_BINARY_DIR}/package/DiscoveryConfigVersion.cmake
  DESTINATION ${DISCOVERY_CMAKEDIR} COMPONENT development)
install(EXPORT DiscoveryTargets NAMESPACE Discovery:: DESTINATION ${DISCOVERY_CMAKEDIR} COMPONENT development)
