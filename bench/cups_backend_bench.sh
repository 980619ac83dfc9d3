#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# The CUPS backend beside CUPS's own snmp backend, in device labs (needs
# root; never run in CI). Each tool runs as cups-deviced runs a backend, one
# after the other, R times per lab size; reported per tool and size:
#   - listed: the lab devices it listed (distinct URIs), of N;
#   - run time: start to exit (cups-deviced has the whole list then), s;
#   - CPU: user + system seconds (GNU time, 10 ms resolution);
#   - peak: maximum resident memory (GNU time), MB;
# as median [min-max]. Labs: `labsetup up bench N` (printers that answer
# SNMPv1, SNMPv3 and what CUPS's snmp backend asks for; IPv4 only).
# Ours runs with SNMPVersion=1 and with 13 (an ID file of the lab's SNMPv3
# user); both use their short passes over IPv4 and IPv6 at once. Ours is
# installed as the package installs it (root's, mode 0744, its private
# libraries beside it) and started as root, as cupsd starts such a backend;
# it then works as lp, and its ID file and key are root:discovery 0640.
# Last per size, `lpinfo -v` through a private cupsd in the lab
# (scripts/lab-cupsd.sh) with ours (SNMPVersion=1) beside CUPS's socket
# backend: the time of the call and the lab devices it lists.
# --loss PCT drops that share of the workstation's packets at random each
# way (nftables in the lab); its table goes to cups_backend_loss_PCT.md.
# Writes bench/results/cups_backend.md.
#
# usage: bench/cups_backend_bench.sh [--sizes "N..."] [--repeats R] [--loss PCT] [--build DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/default
sizes="10 50 250"
repeats=5
loss=0
while [[ $# -gt 0 ]]; do
  case $1 in
    --sizes) sizes=$2; shift 2 ;;
    --repeats) repeats=$2; shift 2 ;;
    --loss) loss=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) echo "usage: bench/cups_backend_bench.sh [--sizes \"N...\"] [--repeats R] [--loss PCT] [--build DIR]" >&2; exit 2 ;;
  esac
done
[[ $(id -u) -eq 0 ]] || { echo "cups_backend_bench: needs root (the device lab's network namespaces)" >&2; exit 1; }
cmake --build "$build" -j "$(nproc)" --target cups-backend devicelab labsetup sample_module DSCLANG DSCCIPHER DSCSNMPV3 \
  >/dev/null
bin=$build/bin
for tool in /usr/bin/time /usr/lib/cups/backend/snmp /usr/sbin/cupsd /usr/sbin/lpinfo; do
  [[ -x $tool ]] || { echo "cups_backend_bench: missing $tool" >&2; exit 1; }
done
getent group discovery >/dev/null || { echo "cups_backend_bench: no group discovery (see the user guide)" >&2; exit 1; }

work=$(mktemp -d /tmp/cups-backend-bench.XXXXXX)
export LAB_STATE=$work/lab.state DEVICELAB=$bin/devicelab LAB_CUPS=$work/cups
trap '"$root/scripts/lab-cupsd.sh" stop >/dev/null 2>&1 || true
      "$bin/devicelab" down "$LAB_STATE" >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
lab() { "$bin/devicelab" exec "$LAB_STATE" "$@"; }

# Settings: ours with SNMPv1 only and with both versions; CUPS's snmp backend
# with the limited broadcast (the lab's agents cannot answer a subnet-directed one).
mkdir -p "$work/home/.config" "$work/machine" "$work/snmp"
printf 'Address 255.255.255.255\nCommunity public\n' >"$work/snmp/snmp.conf"
host_env=(HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" DISCOVERY_MACHINE_DIR="$work/machine"
          DISCOVERY_ID_KEY_FILE="$work/idfile.key" MIBS=)
id_file=$(env "${host_env[@]}" "$bin/labsetup" v3-host --module "$bin/sample-module.bin" --version 13 |
          sed -n 's/.*ID file \(.*\) (user.*/\1/p')
[[ -f $id_file ]] || { echo "cups_backend_bench: no ID file" >&2; exit 1; }
# The backend as the package installs it, and its files as the user guide
# has them: settings readable by lp, ID file and key by the group discovery.
chmod 0755 "$work"
install -d -m 0755 "$work/backend" "$work/lib"
install -m 0744 -o root -g root "$bin/cups-backend" "$work/lib/cups-backend"
for library in libDSCLANG.so libDSCCIPHER.so libDSCSNMPV3.so; do
  install -m 0644 -o root -g root "$bin/$library" "$work/lib/$library"
done
backend=$work/lib/cups-backend
install -m 0640 -o root -g discovery "$id_file" "$work/backend/cups-backend.id"
install -m 0640 -o root -g discovery "$work/idfile.key" "$work/backend/idfile.key"
printf '[Backend]\nSNMPVersion=1\n' >"$work/v1.conf"
printf '[Backend]\nSNMPVersion=13\nIDFile=%s\nKeyFile=%s\n' "$work/backend/cups-backend.id" "$work/backend/idfile.key" \
  >"$work/v13.conf"
chmod 0644 "$work/v1.conf" "$work/v13.conf"

# stats VALUES...: "median [min-max]"
stats() { printf '%s\n' "$@" | sort -g | awk '{v[NR]=$1} END {printf "%.2f [%.2f-%.2f]", v[int((NR+1)/2)], v[1], v[NR]}'; }
# lab_devices FILE: the distinct lab addresses in the URIs of its lines
# (socket:// from ours, ipp:// from CUPS's; second on each line, lpinfo's too).
lab_devices() { awk '{print $2}' "$1" | (grep -o '198\.18\.[0-9]*\.[0-9]*' || true) | sort -u | wc -l; }

rows=()
for n in $sizes; do
  "$bin/labsetup" up bench "$n" "$LAB_STATE" >/dev/null
  [[ $loss == 0 ]] || "$bin/devicelab" link "$LAB_STATE" --loss "$loss" >/dev/null
  for tool in "ours v1" "ours v1+v3" "cups snmp"; do
    case $tool in
      "ours v1") cmd=(env -i PATH=/usr/bin:/bin DISCOVERY_CUPS_BACKEND_CONF="$work/v1.conf" "$backend") ;;
      "ours v1+v3") cmd=(env -i PATH=/usr/bin:/bin DISCOVERY_CUPS_BACKEND_CONF="$work/v13.conf" "$backend") ;;
      "cups snmp") cmd=(env -i PATH=/usr/bin:/bin CUPS_SERVERROOT="$work/snmp" /usr/lib/cups/backend/snmp) ;;
    esac
    listed=() wall=() cpu=() peak=()
    for _ in $(seq "$repeats"); do
      # A backend that finds nothing exits with 1; its time counts all the same.
      lab /usr/bin/time -f '%e %U %S %M' -o "$work/time" "${cmd[@]}" >"$work/out" 2>/dev/null || true
      listed+=("$(lab_devices "$work/out")")
      read -r e u s m <"$work/time"
      wall+=("$e")
      cpu+=("$(awk -v u="$u" -v s="$s" 'BEGIN {print u + s}')")
      peak+=("$(awk -v m="$m" 'BEGIN {print m / 1024}')")
    done
    rows+=("| $n | $tool | $(stats "${listed[@]}" | sed 's/\.00//g') of $n | $(stats "${wall[@]}") | $(stats "${cpu[@]}") | $(stats "${peak[@]}") |")
    echo "${rows[-1]}" >&2
  done
  # lpinfo -v through a real cupsd, whose backends are ours and the socket one.
  DISCOVERY_CUPS_BACKEND=$backend DISCOVERY_CUPS_BACKEND_CONF=$work/v1.conf "$root/scripts/lab-cupsd.sh" start >/dev/null
  listed=() wall=()
  for _ in $(seq "$repeats"); do
    start=$(date +%s.%N)
    CUPS_SERVER=$LAB_CUPS/cupsd.sock lpinfo -v >"$work/out" 2>/dev/null || true
    wall+=("$(echo "$(date +%s.%N) - $start" | bc -l)")
    listed+=("$(lab_devices "$work/out")")
  done
  "$root/scripts/lab-cupsd.sh" stop >/dev/null
  rows+=("| $n | lpinfo -v (cupsd, ours v1) | $(stats "${listed[@]}" | sed 's/\.00//g') of $n | $(stats "${wall[@]}") | - | - |")
  echo "${rows[-1]}" >&2
  "$bin/devicelab" down "$LAB_STATE" >/dev/null
done

if [[ $loss == 0 ]]; then
  out=$root/bench/results/cups_backend.md title="" option=""
else
  out=$root/bench/results/cups_backend_loss_$loss.md title=" at $loss % loss each way" option=" --loss $loss"
fi
{
  echo "# The CUPS backend beside CUPS's snmp backend$title"
  echo
  echo "Produced by \`bench/cups_backend_bench.sh --sizes \"$sizes\" --repeats $repeats$option\` on $(nproc) cores (a machine shared with other builds)."
  echo
  echo "Each tool runs as cups-deviced runs a backend, without arguments, in a device lab of N printers (\`labsetup up bench N\`: SNMPv1, SNMPv3 and the objects CUPS's snmp backend asks for; IPv4 only). Listed = distinct lab devices listed; run time = start to exit, when cups-deviced has the whole list; CPU = user + system seconds; peak = maximum resident memory. Median [min-max] of $repeats runs."
  echo
  echo "| N | tool | listed | run time s | CPU s | peak MB |"
  echo "|---|---|---|---|---|---|"
  printf '%s\n' "${rows[@]}"
  echo
  echo "Notes:"
  echo
  echo "- ours: \`cups-backend\` with \`SNMPVersion=1\`, and with \`SNMPVersion=13\` and an ID file of the lab's SNMPv3 user; installed as the package installs it (root's, mode 0744, its private libraries beside it) and started as root, as cupsd starts such a backend; it works as lp with lp's groups, its ID file and key root:discovery 0640. The short passes (3 s) of IPv4 and IPv6 and of each version run at once, and each device is identified as it answers, so the run ends about 3 s after its start, whatever the versions. When those passes show loss (a device left some copies of a pass's request unanswered), a second round of short passes follows at once and queries only the devices not known yet (listed, or with their facts being asked), so on a lossy link the run ends about 6 s after its start, and at the latest at its 8 s deadline counted from its start (its work stops 0.1 s before). Each device is listed once although it answers both versions."
  echo "- cups snmp: CUPS's snmp backend with \`Address 255.255.255.255\` and \`Community public\`; SNMPv1 over IPv4 only; it ends after fixed waits (about 2 s for answers to its broadcast, then up to 2 s for its GETs: 4 s here) and lists what it identified by then, so with many devices its list is incomplete. It never sees an SNMPv3-only device."
  echo "- lpinfo -v: through a private cupsd in the lab (scripts/lab-cupsd.sh) whose backends are ours (SNMPv1; the script's wrapper of mode 0744, so cupsd starts it as root) and CUPS's socket backend; the time of the call."
  echo "- CUPS's device listing waits for its slowest backend, up to the listing's time-out (\`lpinfo --timeout\`); a backend has to end well under 10 s to be listed by every setup tool."
} >"$out"
echo "wrote $out" >&2
