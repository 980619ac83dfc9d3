#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# The main job: a discovery in a device lab.
#   usage: run-demo.sh [--windows]
#
# On a Debian machine, as root: installs what is missing, builds, starts a
# device lab (network namespaces with ten real snmpd agents: laser and inkjet
# printers, an MFP, a scanner and a stranger; IPv4 and IPv6; SNMPv1 and
# SNMPv3), runs `discovery scan` for the module-identified host of the sample
# module in the lab's workstation and shows each device as it is found. With
# a display (DISPLAY or WAYLAND_DISPLAY) it then opens the discovery dialog
# through `discovery call DoNetworkDiscoveryEx` in the same lab and prints the
# device the user picked. The lab is torn down at the end, also on Ctrl-C.
#
# --windows: the same with the Windows build under Wine (build/windows): the
# scan by `discovery.exe scan`, the dialog (Win32, on the X display) through
# `discovery.exe call DoNetworkDiscoveryEx`, in a Wine prefix of the demo's
# own whose server starts inside the lab's workstation, so that no Wine
# broadcast leaves the lab. The host keeps the Wine prefix's default SNMP
# settings (SNMPv1/v2c): the SNMPv3-only printer is not listed.
#
# Everything the host stores (registry hive, settings file, ID file) goes to a
# temporary home, never to the caller's own. Broadcasts go out only inside the
# lab's namespaces.
#
# Environment: DISCOVERY_BUILD_DIR (default build/default),
#              DEMO_BROADCAST_TIMEOUT (seconds of a full broadcast pass, default 5).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build=${DISCOVERY_BUILD_DIR:-$root/build/default}
bin=$build/bin
timeout=${DEMO_BROADCAST_TIMEOUT:-5}
windows=no
case ${1:-} in
  --windows) windows=yes ;;
  "") ;;
  *) echo "usage: run-demo.sh [--windows]" >&2; exit 2 ;;
esac
winbin=$root/build/windows/bin

say() { printf '\n== %s\n' "$*"; }

if [[ $(id -u) -ne 0 ]]; then
  cat >&2 <<EOF
run-demo: the device lab needs root: it creates network namespaces (ip netns),
a bridge and virtual interfaces, and starts snmpd agents inside them, so that
its broadcasts never reach a real network. Run this script as root (sudo).

To run a discovery on a real network instead, build the tool and scan there
(the scan broadcasts on this machine's networks; do it only where that is
wanted):

    ./scripts/install-deps.sh
    cmake --preset default && cmake --build --preset default
    $bin/discovery scan --module $bin/sample-module.bin

or for a host of your own, --module with its module file (binary or XML form),
or --app-type N; see README.md, section "discovery scan".
EOF
  exit 1
fi

say "Installing what is missing"
./scripts/install-deps.sh
say "Building ($build)"
cmake --preset default -B "$build" >/dev/null
cmake --build "$build" -j "$(nproc)" --target discovery devicelab labsetup sample_module Discovery DSCLANG DSCCIPHER \
  DSCSNMPV3
if [[ $windows == yes ]]; then
  say "Building the Windows build (build/windows) and what runs it under Wine"
  ./scripts/install-deps.sh g++-mingw-w64-x86-64-posix mingw-w64-tools wine64 wine cmake ninja-build
  prefix=$(./scripts/build-windows-deps.sh | tail -1)
  cmake --preset windows -DDISCOVERY_WINDOWS_DEPS="$prefix" >/dev/null
  cmake --build --preset windows -j "$(nproc)" --target discovery Discovery DSCLANG DSCCIPHER DSCSNMPV3
fi

work=$(mktemp -d /tmp/discovery-demo.XXXXXX)
export DEVICELAB=$bin/devicelab LAB_STATE=$work/lab.state
lab="$root/tests/lab/lab.sh"
cleanup() {
  trap - EXIT INT TERM
  if [[ -d $work/wine ]]; then WINEPREFIX=$work/wine/prefix wineserver -k 2>/dev/null || true; fi
  if [[ -f $LAB_STATE ]]; then
    say "Tearing the lab down"
    "$lab" down || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'echo; echo "run-demo: interrupted"; exit 130' INT TERM

say "Starting the device lab"
"$lab" up demo > "$work/inventory"
printf '  workstation namespace %s (198.18.0.1, 2001:db8::1)\n' "$(head -1 "$work/inventory")"
printf '  %-32s %-12s %-15s %-6s %-26s %s\n' DEVICE IPv4 IPv6 SNMP sysObjectID MODEL
tail -n +2 "$work/inventory" | while IFS=$'\t' read -r name ipv4 ipv6 versions oid model; do
  printf '  %-32s %-12s %-15s %-6s %-26s %s\n' "$name" "$ipv4" "$ipv6" "$versions" "$oid" "$model"
done

# The host's world: a temporary home, full broadcast passes of $timeout
# seconds, and the SNMP settings an administrator would choose in the SNMP
# settings dialog (SNMPv1/v2c and SNMPv3, the lab's SHA/AES user).
home=$work/home
mkdir -p "$home/.config" "$home/machine" "$home/run"
chmod 700 "$home/run"
printf '[BroadcastTimeout]\nTimeoutValue=%s\n' "$timeout" > "$home/machine/DiscoveryTimeout.ini"
hostenv=(HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$home/run" DISCOVERY_MACHINE_DIR="$home/machine"
         MIBS=)
module=$bin/sample-module.bin
# The tool that scans and calls the library: this build's, or the Windows
# build's under Wine in the demo's prefix (a Linux path is Z:\... there).
if [[ $windows == yes ]]; then
  mkdir -p "$work/wine"
  wineprefix=$work/wine/prefix
  tool=("$root/scripts/wine-run.sh" "$wineprefix" "$winbin/discovery.exe")
  tool_module="Z:${module//\//\\}"
  say "Host: the sample module (resources/modules/sample-module.xml), in the Wine prefix $wineprefix"
  # The prefix is made, and its server started, inside the workstation.
  "$lab" exec "${tool[@]}" --help >/dev/null
  printf '[BroadcastTimeout]\r\nTimeoutValue=%s\r\n' "$timeout" > "$wineprefix/drive_c/ProgramData/DiscoveryTimeout.ini"
  hostenv=(MIBS=)
  name=discovery.exe
else
  tool=("$bin/discovery")
  tool_module=$module
  say "Host: the sample module (resources/modules/sample-module.xml), SNMP settings"
  "$lab" exec env "${hostenv[@]}" "$bin/labsetup" v3-host --module "$module" --version 13 | sed 's/^/  /'
  name=discovery
fi

say "$name scan --module sample-module.bin (rows as they are found; about $((4 * (3 + timeout))) s)"
printf '  %-32s %-16s %-6s %-22s %s\n' NAME ADDRESS SNMP LOCATION MODEL
"$lab" exec env "${hostenv[@]}" "${tool[@]}" scan --module "$tool_module" \
    2> >(grep --line-buffered -E ' pass |run completed|run stopped|ID file|could not' | sed -u 's/^discovery scan: /  .. /' >&2) |
  tr -d '\r' | tee "$work/rows" |
  while IFS=$'\t' read -r name address version location model; do
    printf '  %-32s %-16s %-6s %-22s %s\n' "$name" "$address" "$version" "$location" "$model"
  done
sleep 0.2  # lets the progress filter print its last line

# The host admits its checked products: the laser and inkjet printers.
expected=("Accounts laser" "Board room inkjet" "Front desk laser" "Lab laser (IPv6 only)" "Studio inkjet"
          "Warehouse laser")
[[ $windows == yes ]] || expected+=("Mail room inkjet (SNMPv3 only)")
missing=()
for name in "${expected[@]}"; do
  cut -f1 "$work/rows" | grep -qxF "$name" || missing+=("$name")
done
listed=$(cut -f1 "$work/rows" | sort -u | wc -l)
say "Result"
if [[ $windows == yes ]]; then
  echo "  $(wc -l < "$work/rows") rows, $listed devices: every laser and inkjet printer of the lab that answers"
  echo "  SNMPv1, over IPv4 and IPv6 (the host's SNMP settings are the defaults: V1/V2 only). The MFP"
  echo "  and the scanner are products the sample module leaves unchecked by default; the router is"
  echo "  no product of the host."
else
  echo "  $(wc -l < "$work/rows") rows, $listed devices: every laser and inkjet printer of the lab, over IPv4 and IPv6,"
  echo "  with SNMPv1 (V1/V2) and SNMPv3 (V3). The MFP and the scanner are products the sample module"
  echo "  leaves unchecked by default; the router is no product of the host."
fi
if ((${#missing[@]} > 0)); then
  echo "run-demo: not listed: ${missing[*]}" >&2
  exit 1
fi

if [[ $windows == yes && -n ${DISPLAY:-} ]]; then
  say "The Windows discovery dialog: discovery.exe call DoNetworkDiscoveryEx sample-module.bin"
  echo "  Press Start, pick a device, press OK (Cancel leaves the last selection as it was)."
  "$lab" exec env "${hostenv[@]}" DISCOVERY_WINE_DISPLAY="$DISPLAY" XAUTHORITY="${XAUTHORITY:-$HOME/.Xauthority}" \
      "${tool[@]}" call DoNetworkDiscoveryEx "$tool_module" | tr -d '\r' | tee "$work/picked" | sed 's/^/  /'
  picked=$(grep '^Last Selected Name=' "$work/picked" | cut -d= -f2- || true)
  if [[ -n $picked ]]; then
    echo "  The user picked: $picked at $(grep '^Last Selected IP=' "$work/picked" | cut -d= -f2-)"
  else
    echo "  No device was picked."
  fi
elif [[ $windows == yes ]]; then
  say "No X display (DISPLAY): the Windows discovery dialog is skipped"
elif [[ -n ${DISPLAY:-} || -n ${WAYLAND_DISPLAY:-} ]]; then
  say "The discovery dialog: discovery call DoNetworkDiscoveryEx sample-module.bin"
  echo "  Press Start, pick a device, press OK (Cancel leaves the last selection as it was)."
  display=()
  [[ -n ${DISPLAY:-} ]] && display+=(DISPLAY="$DISPLAY" XAUTHORITY="${XAUTHORITY:-$HOME/.Xauthority}")
  if [[ -n ${WAYLAND_DISPLAY:-} ]]; then
    # The temporary home has its own runtime folder: name the socket by its full path.
    socket=$WAYLAND_DISPLAY
    [[ $socket == /* ]] || socket=${XDG_RUNTIME_DIR:-/run/user/$(id -u)}/$socket
    display+=(WAYLAND_DISPLAY="$socket")
  fi
  "$lab" exec env "${hostenv[@]}" "${display[@]}" "$bin/discovery" call DoNetworkDiscoveryEx "$module" |
    tee "$work/picked" | sed 's/^/  /'
  picked=$(grep '^Last Selected Name=' "$work/picked" | cut -d= -f2- || true)
  if [[ -n $picked ]]; then
    echo "  The user picked: $picked at $(grep '^Last Selected IP=' "$work/picked" | cut -d= -f2-)"
  else
    echo "  No device was picked."
  fi
else
  say "No display (DISPLAY, WAYLAND_DISPLAY): the discovery dialog is skipped"
fi
