#!/bin/bash
# SPDX-License-Identifier: Apache-2.0
# Benchmark of `discovery scan` in the device lab (needs root; never run in CI).
#
# For each lab size (default 50 and 250 devices) it builds a lab, runs one
# scan of a module-identified host that admits every lab device, and reports:
#   - the time from the start of the run until every device was listed once,
#     next to the bound: the 3-second short pass plus the identification
#     round trips (4 GETs per device, the GET time measured in the same lab);
#   - CPU time (user + system) per device and peak memory of the scan.
# Targets: every device listed; the last within 1.1 x the bound; at most
# 2 ms of CPU per device; at most 30 MB peak.
#
# usage: bench/scan_bench.sh [BUILD_DIR] [SIZE...]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build/default}
[ $# -gt 0 ] && shift
sizes=${*:-50 250}
bin=$build/bin
export DEVICELAB=$bin/devicelab
lab="$here/tests/lab/lab.sh"
[ "$(id -u)" = 0 ] || { echo "scan_bench: needs root (network namespaces)" >&2; exit 1; }
for tool in "$bin/discovery" "$DEVICELAB" /usr/bin/time; do
  [ -x "$tool" ] || { echo "scan_bench: missing $tool (build the discovery and devicelab targets)" >&2; exit 1; }
done

work=$(mktemp -d /tmp/scan-bench.XXXXXX)
trap 'for s in $sizes; do LAB_STATE=$work/lab$s.state "$lab" down >/dev/null 2>&1 || true; done; rm -rf "$work"' EXIT

# A host that admits the lab's default devices (Dravik identifiers, "Lab model").
cat > "$work/module.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<DISCOVERY>
  <Module Key="BENCH">
    <TYPEx32bit><LangDLLPath32>DSCLANG.dll</LangDLLPath32></TYPEx32bit>
    <GenericResIDs><ResID ID="SNMPCOMMNAME" Val="1"/></GenericResIDs>
    <Products>
      <Product ID="1.3.6.1.4.1.1129.2.3.15" ModelType="5" DriverTypes="PCL" SupportedDriversResIDs="181"
               Enabled="TRUE" DefChecked="TRUE" Checked="FALSE" Found="FALSE" Priority="0" Family="3" Key="Lab">
        <SpecificResIDs><ResID ID="FIND" Val="181"/></SpecificResIDs>
      </Product>
    </Products>
  </Module>
</DISCOVERY>
XML

printf '%-6s %-8s %-10s %-10s %-8s %-12s %-10s\n' devices listed last[s] bound[s] ratio cpu/dev[ms] peak[MB]
for n in $sizes; do
  export LAB_STATE=$work/lab$n.state
  "$lab" up "$n" >/dev/null
  home=$work/home$n
  mkdir -p "$home/machine" "$home/run" "$home/.config"
  printf '[BroadcastTimeout]\nTimeoutValue=3\n' > "$home/machine/DiscoveryTimeout.ini"
  envs="HOME=$home XDG_CONFIG_HOME=$home/.config XDG_RUNTIME_DIR=$home/run DISCOVERY_MACHINE_DIR=$home/machine MIBS="

  # The time of one GET in this lab (sysObjectID of the first device): a
  # run of `discovery get` less a run that starts the same way and sends nothing.
  start=$(date +%s.%N)
  for _ in $(seq 20); do
    "$lab" exec env $envs "$bin/discovery" get 198.18.0.2 1.3.6.1.2.1.1.2.0 >/dev/null
  done
  middle=$(date +%s.%N)
  for _ in $(seq 20); do
    "$lab" exec env $envs "$bin/discovery" get --help >/dev/null 2>&1 || true
  done
  get=$(echo "g = (2 * $middle - $start - $(date +%s.%N)) / 20; if (g < 0.0002) g = 0.0002; g" | bc -l)

  # The scan, each output line stamped with the time it arrived.
  start=$(date +%s.%N)
  "$lab" exec env $envs /usr/bin/time -v -o "$work/time$n.txt" "$bin/discovery" scan --module "$work/module.xml" \
      --json 2>"$work/progress$n.txt" |
    while IFS= read -r line; do printf '%s %s\n' "$(date +%s.%N)" "$line"; done > "$work/rows$n.txt"
  # Every device counts once: the first row with its name.
  last=$(awk -v s="$start" '{ if (match($0, /"name":"[^"]*"/)) { k = substr($0, RSTART, RLENGTH);
           if (!(k in seen)) { seen[k] = 1; t = $1 - s } } } END { printf "%.2f", t }' "$work/rows$n.txt")
  listed=$(grep -o '"name":"[^"]*"' "$work/rows$n.txt" | sort -u | wc -l)
  bound=$(echo "3 + $n * 4 * $get" | bc -l)
  user=$(awk -F': ' '/User time/ { print $2 }' "$work/time$n.txt")
  sys=$(awk -F': ' '/System time/ { print $2 }' "$work/time$n.txt")
  peak=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time$n.txt")
  cpu=$(echo "($user + $sys) * 1000 / $n" | bc -l)
  printf '%-6s %-8s %-10s %-10.2f %-8.2f %-12.2f %-10.1f\n' "$n" "$listed" "$last" "$bound" \
    "$(echo "$last / $bound" | bc -l)" "$cpu" "$(echo "$peak / 1024" | bc -l)"
  "$lab" down >/dev/null
done
