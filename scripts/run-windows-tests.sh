#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# The Windows build and its tests: installs the cross compiler and Wine,
# builds the Windows dependencies once (cached, scripts/build-windows-deps.sh),
# cross-builds the windows preset and runs its test programs under Wine
# through CTest (a private Wine prefix in build/windows; no display needed).
#   Extra arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh g++-mingw-w64-x86-64-posix mingw-w64-tools wine64 wine cmake ninja-build
prefix=$(./scripts/build-windows-deps.sh | tail -1)
cmake --preset windows -DDISCOVERY_WINDOWS_DEPS="$prefix" >/dev/null
cmake --build --preset windows -j "$(nproc)"
jobs=$(nproc)
(( jobs <= 8 )) || jobs=8
ctest --preset windows -j "$jobs" "$@"
