#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# The Windows build and its tests: installs the cross compiler and Wine,
# builds the Windows dependencies once (cached, scripts/build-windows-deps.sh),
# cross-builds the windows preset and runs its test programs under Wine
# through CTest (a private Wine prefix in build/windows; the tests that make
# windows get a private Xvfb, scripts/wine-display.sh).
# Then, when the Linux build is there (scripts/run-tests.sh), its lab tests
# that run the Windows programs under Wine inside the device lab (root).
#   Extra arguments go to the Windows ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh g++-mingw-w64-x86-64-posix mingw-w64-tools wine64 wine xvfb xauth cmake ninja-build lld
prefix=$(./scripts/build-windows-deps.sh | tail -1)
cmake --preset windows -DDISCOVERY_WINDOWS_DEPS="$prefix" >/dev/null
cmake --build --preset windows -j "$(nproc)"
jobs=$(nproc)
(( jobs <= 8 )) || jobs=8
# A test program under Wine now and then ends at once without a word (about
# one run of the suite in two, a different test each time, which then passes
# alone): a failing test runs once more, and a real fault fails both times.
ctest --preset windows -j "$jobs" --repeat until-pass:2 "$@"
if [[ -d build/default ]]; then
  DISCOVERY_WINDOWS_BIN_DIR=$PWD/build/windows/bin ctest --preset default -R "^WineLab[.]" -j "$jobs"
else
  echo "run-windows-tests: no Linux build (scripts/run-tests.sh makes it): the Wine lab tests did not run" >&2
fi
