#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Peak memory of `discovery scan` in the device lab (needs root; never run
# in CI). A lab of N printers (`labsetup up bench N`: SNMPv1 and SNMPv3,
# IPv4 only), the sample module's host with SNMPv1 and SNMPv3 (an ID file of
# the lab's SNMPv3 user) and a full broadcast pass of 3 s; optionally a
# sprayer of S silent addresses that answer every broadcast and never a
# GET. Each setting runs R times; reported as median [min-max]:
#   - rows: the lab devices listed, by name (a sprayed address lists none:
#     it never answers the identification);
#   - peak: maximum resident memory of the scan (GNU time), MB;
#   - run time: start to exit, s.
# Targets: every lab device listed; at most 16 MB at 250 devices, at most
# 24 MB with 500 sprayed addresses. Writes bench/results/scan_memory.md.
#
# usage: bench/scan_memory_bench.sh [--repeats R] [--build DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/default
repeats=5
while [[ $# -gt 0 ]]; do
  case $1 in
    --repeats) repeats=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) echo "usage: bench/scan_memory_bench.sh [--repeats R] [--build DIR]" >&2; exit 2 ;;
  esac
done
[[ $(id -u) -eq 0 ]] || { echo "scan_memory_bench: needs root (the device lab's network namespaces)" >&2; exit 1; }
cmake --build "$build" -j "$(nproc)" --target discovery devicelab labsetup sample_module DSCLANG DSCCIPHER DSCSNMPV3 \
  >/dev/null
bin=$build/bin
[[ -x /usr/bin/time ]] || { echo "scan_memory_bench: missing /usr/bin/time" >&2; exit 1; }

work=$(mktemp -d /tmp/scan-memory-bench.XXXXXX)
export LAB_STATE=$work/lab.state
trap '"$bin/devicelab" down "$LAB_STATE" >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
lab() { "$bin/devicelab" exec "$LAB_STATE" "$@"; }

# stats VALUES...: "median [min-max]"
stats() { printf '%s\n' "$@" | sort -g | awk '{v[NR]=$1} END {printf "%.2f [%.2f-%.2f]", v[int((NR+1)/2)], v[1], v[NR]}'; }

rows=()
# Settings: devices, sprayed addresses.
for setting in "250 0" "10 500" "250 500"; do
  read -r n sprayed <<<"$setting"
  "$bin/labsetup" up bench "$n" "$LAB_STATE" >/dev/null
  [[ $sprayed == 0 ]] || "$bin/devicelab" spray "$LAB_STATE" "$sprayed" >/dev/null
  home=$work/home$n-$sprayed
  mkdir -p "$home/.config" "$home/machine" "$home/run"
  chmod 0700 "$home/run"
  printf '[BroadcastTimeout]\nTimeoutValue=3\n' >"$home/machine/DiscoveryTimeout.ini"
  host_env=(HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$home/run" DISCOVERY_MACHINE_DIR="$home/machine"
            MIBS=)
  lab env "${host_env[@]}" "$bin/labsetup" v3-host --module "$bin/sample-module.bin" --version 13 >/dev/null
  listed=() peak=() wall=()
  for _ in $(seq "$repeats"); do
    lab /usr/bin/time -f '%e %M' -o "$work/time" env "${host_env[@]}" "$bin/discovery" scan \
      --module "$bin/sample-module.bin" --json >"$work/out" 2>/dev/null || true
    listed+=("$( (grep -o '"name":"Lab device [0-9]*"' "$work/out" || true) | sort -u | wc -l)")
    read -r e m <"$work/time"
    wall+=("$e")
    peak+=("$(awk -v m="$m" 'BEGIN {print m / 1024}')")
  done
  rows+=("| $n | $sprayed | $(stats "${listed[@]}" | sed 's/\.00//g') of $n | $(stats "${peak[@]}") | $(stats "${wall[@]}") |")
  echo "${rows[-1]}" >&2
  "$bin/devicelab" down "$LAB_STATE" >/dev/null
done

out=$root/bench/results/scan_memory.md
{
  echo "# Peak memory of discovery scan"
  echo
  echo "Produced by \`bench/scan_memory_bench.sh --repeats $repeats\` on $(nproc) cores (a machine shared with other builds)."
  echo
  echo "\`discovery scan --module sample-module.bin --json\` (the sample module's host) with SNMPv1 and SNMPv3 (an ID file of the lab's SNMPv3 user) and a 3 s full pass, in a lab of N printers (\`labsetup up bench N\`; IPv4 only), with S sprayed addresses that answer every broadcast and no GET. Rows = lab devices listed by name; peak = maximum resident memory; run time = start to exit. Median [min-max] of $repeats runs. Targets: every lab device listed; at most 16 MB at 250 devices, at most 24 MB with 500 sprayed addresses."
  echo
  echo "| N | sprayed | rows | peak MB | run time s |"
  echo "|---|---|---|---|---|"
  printf '%s\n' "${rows[@]}"
} >"$out"
echo "wrote $out" >&2
