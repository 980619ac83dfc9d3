#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Builds and runs every test under the address + undefined behaviour
# sanitizers, then under the thread sanitizer (presets asan and tsan, built in
# $SANITIZER_BUILD_ROOT/asan and .../tsan, default build/). Lab tests need
# root; without it they skip.
# Exits non-zero when a build or a test fails, or when any program the tests
# ran (also a child whose exit code a test does not look at) left a sanitizer
# report. Too slow for CI; run it by hand before merging threading or memory
# work.
#   SANITIZERS="asan" or "tsan" runs one of the two; extra arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh

build_root=${SANITIZER_BUILD_ROOT:-build}
read -r -a presets <<<"${SANITIZERS:-asan tsan}"
status=0
summary=()

run_preset() {
  local preset=$1
  shift
  local dir=$build_root/$preset
  local reports
  reports=$(mktemp -d "${TMPDIR:-/tmp}/sanitizer-reports.XXXXXX")
  local started=$SECONDS

  cmake --preset "$preset" -B "$dir" >/dev/null
  cmake --build "$dir" -j "$(nproc)"

  # Reports go to files so that none is lost with a child's stderr. Stricter
  # checks than the defaults: initialisation order, stack use after return.
  local rc=0
  ASAN_OPTIONS="log_path=$reports/asan:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1:detect_leaks=1" \
  UBSAN_OPTIONS="log_path=$reports/ubsan:print_stacktrace=1:halt_on_error=1" \
  TSAN_OPTIONS="log_path=$reports/tsan:second_deadlock_stack=1" \
    ctest --test-dir "$dir" -j 8 --timeout 900 --output-on-failure "$@" || rc=$?

  # Leak-checker statistics of used suppressions are not reports.
  local found
  found=$(grep -l -E 'ERROR: (Address|Leak)Sanitizer|runtime error:|WARNING: ThreadSanitizer' "$reports"/* 2>/dev/null || true)
  if [[ -n "$found" ]]; then
    echo "== $preset: sanitizer reports:" >&2
    for f in $found; do
      echo "---- $f" >&2
      cat "$f" >&2
    done
    rc=1
  fi
  rm -rf "$reports"

  local took=$((SECONDS - started))
  if ((rc != 0)); then
    summary+=("$preset: FAILED (${took}s)")
    status=1
  else
    summary+=("$preset: passed (${took}s)")
  fi
}

for preset in "${presets[@]}"; do
  run_preset "$preset" "$@"
done
printf '%s\n' "${summary[@]}"
exit "$status"
