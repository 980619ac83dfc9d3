# SPDX-License-Identifier: Apache-2.0
# The libraries of a Windows build, from the prefix that
# scripts/build-windows-deps.sh fills (DISCOVERY_WINDOWS_DEPS, set by the
# toolchain file). The targets have the names the Linux build finds them by,
# so the subsystems link them alike. Windows has no Qt, SQLite or libcups:
# the registry, the profile API and the spooler are the system's own.
if(NOT EXISTS ${DISCOVERY_WINDOWS_DEPS}/.complete)
  message(FATAL_ERROR "No Windows dependencies at ${DISCOVERY_WINDOWS_DEPS}: run scripts/build-windows-deps.sh")
endif()
set(deps ${DISCOVERY_WINDOWS_DEPS})
find_package(Threads REQUIRED)

add_library(PkgConfig::SODIUM INTERFACE IMPORTED)
target_include_directories(PkgConfig::SODIUM SYSTEM INTERFACE ${deps}/include)
target_link_libraries(PkgConfig::SODIUM INTERFACE ${deps}/lib/libsodium.a)
target_compile_definitions(PkgConfig::SODIUM INTERFACE SODIUM_STATIC=1)

find_package(pugixml CONFIG REQUIRED)
add_library(PkgConfig::PUGIXML INTERFACE IMPORTED)
target_link_libraries(PkgConfig::PUGIXML INTERFACE pugixml::pugixml)

# Net-SNMP's library is static; its USM crypto comes from OpenSSL's DLLs,
# which are copied beside the programs below.
add_library(netsnmp INTERFACE)
target_include_directories(netsnmp SYSTEM INTERFACE ${deps}/include)
target_link_libraries(netsnmp INTERFACE ${deps}/lib/libnetsnmp.a ${deps}/lib/libssl.dll.a
                      ${deps}/lib/libcrypto.dll.a ws2_32 iphlpapi)
file(GLOB runtime_dlls ${deps}/bin/*.dll)
file(COPY ${runtime_dlls} DESTINATION ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})

# SimpleIni is header-only: Debian's header (libsimpleini-dev), copied into
# the prefix so that no Linux include folder reaches the cross compiler.
# Without Debian's Linux library its definitions come from the header itself.
add_library(simpleini INTERFACE)
target_include_directories(simpleini SYSTEM INTERFACE ${deps}/include/simpleini)
target_compile_definitions(simpleini INTERFACE SI_IMPLEMENTATION)

if(DISCOVERY_BUILD_TESTS)
  find_package(GTest CONFIG REQUIRED)
endif()
