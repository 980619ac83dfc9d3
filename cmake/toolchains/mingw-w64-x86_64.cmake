# SPDX-License-Identifier: Apache-2.0
# Cross-compiles for Windows x64 with Debian's mingw-w64 (posix threads, so
# std::thread and std::mutex work) and runs the programs it builds under Wine.
#
# DISCOVERY_WINDOWS_DEPS: the prefix of the libraries that
# scripts/build-windows-deps.sh builds (default: its `current` prefix in
# <source>/build/windows-deps).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(mingw_triplet x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${mingw_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_triplet}-windres)

get_filename_component(discovery_source_dir ${CMAKE_CURRENT_LIST_DIR}/../.. ABSOLUTE)
set(DISCOVERY_WINDOWS_DEPS ${discovery_source_dir}/build/windows-deps/current CACHE PATH
    "Prefix of the Windows builds of the dependencies (scripts/build-windows-deps.sh)")

set(CMAKE_FIND_ROOT_PATH ${DISCOVERY_WINDOWS_DEPS} /usr/${mingw_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The compiler's own runtime (libgcc, libstdc++, winpthread) goes into every
# program and DLL, so that they need no DLL of the compiler beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")

# Programs that the build or CTest runs go through Wine (cmake/Windows.cmake
# makes the wrapper with a private Wine prefix in the build folder).
