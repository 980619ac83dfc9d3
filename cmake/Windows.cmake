# SPDX-License-Identifier: Apache-2.0
# What a Windows build adds: its libraries and the emulator through which the
# build and CTest run its programs.
include(${CMAKE_CURRENT_LIST_DIR}/WindowsDependencies.cmake)

# Every program runs under Wine in a private prefix of this build folder
# (scripts/wine-run.sh). Targets take the emulator when they are made.
if(CMAKE_CROSSCOMPILING)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/scripts/wine-run.sh ${CMAKE_BINARY_DIR}/wineprefix)
endif()

# DLLs are named as the hosts and the library load them (DSCCIPHER.dll,
# Discovery.dll), without the "lib" of a Unix shared object.
set(CMAKE_SHARED_LIBRARY_PREFIX "")

# Windows 10 and later; UTF-16 is the interface of the system calls.
add_compile_definitions(_WIN32_WINNT=0x0A00 WINVER=0x0A00 UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN)
