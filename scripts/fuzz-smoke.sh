#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# A short fuzz pass over every reader of outside input, for CI: builds the
# fuzz targets listed in fuzz/targets with the `fuzz` preset (clang,
# libFuzzer, address and undefined sanitizers) and runs each one on a copy of
# its seed corpus (fuzz/corpus/<target without "fuzz_">/), splitting
# FUZZ_SECONDS (default 60, at least 3 per target) between the targets.
# Exits non-zero when a build fails or a target finds a crash, a leak, a
# sanitizer report, a broken property or a time-out; the reproducer is left
# in the artifacts folder it names.
#
#   scripts/fuzz-smoke.sh                      # 60 s in all, build/fuzz
#   FUZZ_SECONDS=600 FUZZ_BUILD_DIR=/tmp/f scripts/fuzz-smoke.sh
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${FUZZ_BUILD_DIR:-$root/build/fuzz}
seconds=${FUZZ_SECONDS:-60}
mapfile -t targets < <(grep -v '^#' "$root/fuzz/targets")

cmake --preset fuzz -S "$root" -B "$build" >/dev/null
cmake --build "$build" --target "${targets[@]}"

per_target=$(( seconds / ${#targets[@]} ))
(( per_target >= 3 )) || per_target=3
work=$(mktemp -d "${TMPDIR:-/tmp}/fuzz-smoke.XXXXXX")
artifacts=${FUZZ_ARTIFACTS_DIR:-$build/fuzz-artifacts}
mkdir -p "$artifacts"
trap 'rm -rf "$work"' EXIT

status=0
for target in "${targets[@]}"; do
  corpus=$work/${target#fuzz_}
  mkdir -p "$corpus"
  cp "$root/fuzz/corpus/${target#fuzz_}/"* "$corpus/"
  echo "== $target: ${per_target}s on $(ls "$corpus" | wc -l) seeds"
  # MIBS= keeps Net-SNMP from reading MIB files.
  if ! MIBS= FUZZ_PROFILE_DIR=$work ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
      UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
      "$build/bin/$target" -max_total_time="$per_target" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$artifacts/$target-" "$corpus" 2>"$work/$target.log"; then
    tail -n 60 "$work/$target.log" >&2
    echo "== $target FAILED (reproducer in $artifacts)" >&2
    status=1
  else
    grep -E '^stat::number_of_executed_units|^Done ' "$work/$target.log" || true
    echo "== $target clean"
  fi
done
exit "$status"
