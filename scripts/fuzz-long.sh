#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# A long fuzz run: builds the named targets (or every target of fuzz/targets
# with "all") with the `fuzz` preset and runs them at once, one process each
# (at most FUZZ_JOBS at a time, default half the cores), for M minutes each.
# Each target starts from its seed corpus and keeps what it finds in
# $FUZZ_LONG_DIR/<target>/corpus (default build/fuzz-long); crashes, leaks,
# broken properties and time-outs go to $FUZZ_LONG_DIR/<target>/artifacts.
# At the end it prints, per target, the executions and the findings, and
# exits non-zero when any target found something.
#
#   scripts/fuzz-long.sh all --minutes 10
#   scripts/fuzz-long.sh fuzz_profile fuzz_id_file --minutes 30
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${FUZZ_BUILD_DIR:-$root/build/fuzz}
out=${FUZZ_LONG_DIR:-$root/build/fuzz-long}
minutes=
targets=()
while (( $# > 0 )); do
  case "$1" in
    --minutes) minutes=${2:?--minutes needs a number}; shift 2 ;;
    all) mapfile -t -O "${#targets[@]}" targets < <(grep -v '^#' "$root/fuzz/targets"); shift ;;
    -*) echo "fuzz-long: unknown option $1" >&2; exit 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done
if [[ -z "$minutes" || ${#targets[@]} -eq 0 ]]; then
  echo "usage: scripts/fuzz-long.sh TARGET...|all --minutes M" >&2
  exit 2
fi
for target in "${targets[@]}"; do
  grep -qx "$target" "$root/fuzz/targets" || { echo "fuzz-long: no target $target (see fuzz/targets)" >&2; exit 2; }
done
jobs=${FUZZ_JOBS:-$(( $(nproc) / 2 ))}
(( jobs >= 1 )) || jobs=1

cmake --preset fuzz -S "$root" -B "$build" >/dev/null
cmake --build "$build" --target "${targets[@]}"

run() {
  local target=$1 dir=$out/$1
  mkdir -p "$dir/corpus" "$dir/artifacts" "$dir/profile"
  cp -n "$root/fuzz/corpus/${target#fuzz_}/"* "$dir/corpus/"
  MIBS= FUZZ_PROFILE_DIR=$dir/profile ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
    UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    "$build/bin/$target" -max_total_time=$(( minutes * 60 )) -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$dir/artifacts/" "$dir/corpus" >"$dir/log" 2>&1 || true
}

running=0
for target in "${targets[@]}"; do
  run "$target" &
  running=$(( running + 1 ))
  if (( running >= jobs )); then
    wait -n
    running=$(( running - 1 ))
  fi
done
wait

status=0
printf '%-20s %14s %9s\n' target executions findings
for target in "${targets[@]}"; do
  dir=$out/$target
  executions=$(grep -E '^stat::number_of_executed_units' "$dir/log" | awk '{print $2}' | tail -n 1)
  findings=$(find "$dir/artifacts" -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
  printf '%-20s %14s %9s\n' "$target" "${executions:-?}" "$findings"
  (( findings == 0 )) || status=1
done
exit "$status"
