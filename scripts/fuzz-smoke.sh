#!/usr/bin/env bash
# A short fuzz run of the module configuration loaders, for CI: builds the
# `fuzz` preset (clang, libFuzzer, address and undefined sanitizers) and runs
# each target on a copy of its seed corpus (fuzz/corpus/<kind>/), splitting
# FUZZ_SECONDS (default 60) between the targets. Exits non-zero when a build
# fails or a target finds a crash, a leak, a sanitizer report or a time-out;
# the reproducer is left in the artifacts folder it names.
#
#   scripts/fuzz-smoke.sh                      # 60 s in all, build/fuzz
#   FUZZ_SECONDS=600 FUZZ_BUILD_DIR=/tmp/f scripts/fuzz-smoke.sh
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${FUZZ_BUILD_DIR:-$root/build/fuzz}
seconds=${FUZZ_SECONDS:-60}
targets=(fuzz_module_binary:binary fuzz_module_xml:xml)

cmake --preset fuzz -S "$root" -B "$build" >/dev/null
cmake --build "$build" --target "${targets[@]%%:*}"

per_target=$(( seconds / ${#targets[@]} ))
(( per_target > 0 )) || per_target=1
work=$(mktemp -d "${TMPDIR:-/tmp}/fuzz-smoke.XXXXXX")
artifacts=${FUZZ_ARTIFACTS_DIR:-$build/fuzz-artifacts}
mkdir -p "$artifacts"
trap 'rm -rf "$work"' EXIT

status=0
for entry in "${targets[@]}"; do
  target=${entry%%:*}
  kind=${entry##*:}
  corpus=$work/$kind
  mkdir -p "$corpus"
  cp "$root/fuzz/corpus/$kind/"* "$corpus/"
  echo "== $target: ${per_target}s on $(ls "$corpus" | wc -l) seeds"
  # MIBS= keeps Net-SNMP from reading MIB files if anything linked touches it.
  if ! MIBS= ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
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
