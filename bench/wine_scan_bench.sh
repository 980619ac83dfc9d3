#!/bin/bash
# SPDX-License-Identifier: Apache-2.0
# Side-by-side scan of a lab by this build's `discovery scan` and the Windows
# build's `discovery.exe scan` under Wine, in the same workstation (needs
# root, Wine and both builds; never run in CI). LAB is "demo" (the lab of
# tests/lab/lab.sh up demo: ten devices, SNMPv1 and SNMPv3, IPv4 and IPv6;
# the default) or a number N (labsetup up bench N: N laser printers that
# answer SNMPv1 and SNMPv3, IPv4 only).
#
# Both hosts are the sample module's, set up as an administrator would: SNMP
# version 13 (SNMPv1 and SNMPv3) and an ID file for the lab user shaaes,
# stored with `reg set` and sealed with `idfile create` by each side's own
# tool; a 3-second broadcast pass. The Wine prefix is new and its server
# starts inside the workstation. Reported per tool and run: rows, wall time,
# and whether the rows equal the Linux scan's (link-local zones written as
# Windows writes them, the interface's number); and the time of a bare
# `discovery.exe --help` under Wine, the cost of starting a Windows program.
#
# usage: bench/wine_scan_bench.sh [BUILD_DIR] [WINDOWS_BIN_DIR] [RUNS] [LAB]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build/default}
win=${2:-$here/build/windows/bin}
runs=${3:-3}
size=${4:-demo}
bin=$build/bin
export DEVICELAB=$bin/devicelab LABSETUP=$bin/labsetup
lab="$here/tests/lab/lab.sh"
winerun="$here/scripts/wine-run.sh"
[ "$(id -u)" = 0 ] || { echo "wine_scan_bench: needs root (network namespaces)" >&2; exit 1; }
for tool in "$bin/discovery" "$DEVICELAB" "$LABSETUP" "$bin/sample-module.bin" "$win/discovery.exe"; do
  [ -e "$tool" ] || { echo "wine_scan_bench: missing $tool (build both presets)" >&2; exit 1; }
done
command -v wine >/dev/null || { echo "wine_scan_bench: no wine" >&2; exit 1; }

work=$(mktemp -d /tmp/wine-scan-bench.XXXXXX)
export LAB_STATE=$work/lab.state
prefix=$work/prefix
cleanup() {
  "$lab" exec env WINEPREFIX="$prefix" wineserver -k >/dev/null 2>&1 || true
  "$lab" down >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
if [ "$size" = demo ]; then
  "$lab" up demo >/dev/null
else
  "$LABSETUP" up bench "$size" "$LAB_STATE" >/dev/null
fi

key='HKCU\Software\Discovery\SNMP\RM-JobWatch'  # the sample module's host (JOBWATCH)
passwords=$'labauthpass\nlabprivpass\n'
idfile_args=(--user shaaes --auth SHA --priv AES --password-stdin)
now() { date +%s.%N; }

# The Linux host in a home of its own.
home=$work/home
mkdir -p "$home/machine" "$home/run" "$home/.config"
printf '[BroadcastTimeout]\nTimeoutValue=3\n' > "$home/machine/DiscoveryTimeout.ini"
linux=(env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$home/run"
       DISCOVERY_MACHINE_DIR="$home/machine" MIBS= "$bin/discovery")
"${linux[@]}" idfile create "$home/host.id" "${idfile_args[@]}" <<<"$passwords" >/dev/null
"${linux[@]}" reg add "$key"
"${linux[@]}" reg set "$key" SNMPVersion --dword 13
"${linux[@]}" reg set "$key" IDFilePath --sz "$home/host.id"

# The Windows host: the prefix is made by its first program, inside the lab.
windows=("$lab" exec "$winerun" "$prefix" "$win/discovery.exe")
"${windows[@]}" --help >/dev/null 2>&1
printf '[BroadcastTimeout]\r\nTimeoutValue=3\r\n' > "$prefix/drive_c/ProgramData/DiscoveryTimeout.ini"
"${windows[@]}" idfile create 'C:\users\Public\host.id' "${idfile_args[@]}" <<<"$passwords" >/dev/null 2>&1
"${windows[@]}" reg add "$key" 2>/dev/null
"${windows[@]}" reg set "$key" SNMPVersion --dword 13 2>/dev/null
"${windows[@]}" reg set "$key" IDFilePath --sz 'C:\users\Public\host.id' 2>/dev/null

zone=$("$lab" exec cat /sys/class/net/eth0/ifindex)
module=$bin/sample-module.bin
printf '%-26s %-4s %-6s %-9s %-8s\n' tool run rows wall[s] same-rows
for run in $(seq "$runs"); do
  start=$(now)
  "$lab" exec "${linux[@]}" scan --module "$module" 2>/dev/null | sort > "$work/linux$run.txt"
  middle=$(now)
  "${windows[@]}" scan --module "Z:${module//\//\\}" 2>/dev/null | tr -d '\r' | sort > "$work/windows$run.txt"
  end=$(now)
  sed "s/%eth0/%$zone/" "$work/linux$run.txt" | sort > "$work/expected$run.txt"
  same=$(cmp -s "$work/expected$run.txt" "$work/windows$run.txt" && echo yes || echo NO)
  printf '%-26s %-4s %-6s %-9.1f %-8s\n' "Linux discovery" "$run" "$(wc -l < "$work/linux$run.txt")" \
    "$(echo "$middle - $start" | bc -l)" -
  printf '%-26s %-4s %-6s %-9.1f %-8s\n' "Windows discovery.exe/Wine" "$run" "$(wc -l < "$work/windows$run.txt")" \
    "$(echo "$end - $middle" | bc -l)" "$same"
done
start=$(now)
"${windows[@]}" --help >/dev/null 2>&1
printf 'discovery.exe --help under Wine: %.2f s\n' "$(echo "$(now) - $start" | bc -l)"
[ "$size" != demo ] || { echo "rows of the last Linux scan:"; sed 's/^/  /' "$work/linux$runs.txt"; }
