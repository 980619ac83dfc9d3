#!/usr/bin/env bash
# Installs what the build needs, builds the default preset and runs every test.
# Lab tests (network namespaces with real snmpd agents) need root; without it
# they report themselves skipped with the reason.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"
ctest --preset default "$@"
