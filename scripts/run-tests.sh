#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Installs what the build needs, builds the default preset, runs a short fuzz
# pass over every reader of outside input (scripts/fuzz-smoke.sh), then every
# test.
# Lab tests (network namespaces with real snmpd agents) need root; without it
# they report themselves skipped with the reason.
#   DISCOVERY_FUZZ_SECONDS=0 skips the fuzz pass; extra arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"
fuzz_seconds=${DISCOVERY_FUZZ_SECONDS:-30}
if (( fuzz_seconds > 0 )); then
  FUZZ_SECONDS=$fuzz_seconds ./scripts/fuzz-smoke.sh
fi
# As many tests at once as there are cores, at most eight: the lab tests'
# timing checks assume they are not starved of CPU.
jobs=$(nproc)
(( jobs <= 8 )) || jobs=8
ctest --preset default -j "$jobs" "$@"
