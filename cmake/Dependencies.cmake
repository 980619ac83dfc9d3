# SPDX-License-Identifier: Apache-2.0
# The libraries the design names, found once for every subsystem.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
# Qt's test module and GoogleTest only for the tests: a package build without
# them needs neither.
if(DISCOVERY_BUILD_TESTS)
  find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets Test)
else()
  find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets)
endif()
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(PUGIXML REQUIRED IMPORTED_TARGET pugixml)
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
# libcups on Debian 12 ships cups-config, not a pkg-config file.
find_library(CUPS_LIBRARY cups REQUIRED)
find_path(CUPS_INCLUDE_DIR cups/cups.h REQUIRED)
add_library(cups INTERFACE)
target_link_libraries(cups INTERFACE ${CUPS_LIBRARY})
target_include_directories(cups SYSTEM INTERFACE ${CUPS_INCLUDE_DIR})

# Net-SNMP ships net-snmp-config rather than a pkg-config file on Debian.
find_program(NETSNMP_CONFIG net-snmp-config REQUIRED)
execute_process(COMMAND ${NETSNMP_CONFIG} --netsnmp-libs OUTPUT_VARIABLE NETSNMP_LIBS OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${NETSNMP_CONFIG} --base-cflags OUTPUT_VARIABLE NETSNMP_CFLAGS OUTPUT_STRIP_TRAILING_WHITESPACE)
separate_arguments(NETSNMP_LIBS UNIX_COMMAND "${NETSNMP_LIBS}")
separate_arguments(NETSNMP_CFLAGS UNIX_COMMAND "${NETSNMP_CFLAGS}")
list(FILTER NETSNMP_CFLAGS INCLUDE REGEX "^-I")
add_library(netsnmp INTERFACE)
target_link_libraries(netsnmp INTERFACE ${NETSNMP_LIBS})
target_compile_options(netsnmp INTERFACE ${NETSNMP_CFLAGS})

# SimpleIni is a header-only library. Debian's header holds only
# declarations unless SI_IMPLEMENTATION is set; the library it ships beside
# it is built with ICU's converters, which profile files never use (they are
# read and written as bytes, platform/profile.cpp), and loading ICU costs
# every program half a megabyte. So the header's own definitions are
# compiled in, as on Windows.
find_path(SIMPLEINI_INCLUDE_DIR SimpleIni.h REQUIRED)
add_library(simpleini INTERFACE)
target_include_directories(simpleini SYSTEM INTERFACE ${SIMPLEINI_INCLUDE_DIR})
target_compile_definitions(simpleini INTERFACE SI_IMPLEMENTATION)

if(DISCOVERY_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
