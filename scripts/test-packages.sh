#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# The Debian packages as an administrator and a host developer meet them:
# builds them (scripts/build-packages.sh, lintian included), installs them
# with apt-get, then, outside the source tree, checks pkg-config, builds the
# example host shipped in libdiscovery-dev with pkg-config and with CMake,
# runs it against the installed library, opens the manual page, runs the
# installed `discovery scan` and the example host in the device lab, sets up
# the machine key and the CUPS backend's ID file as the user guide does and
# lists an SNMPv3-only printer through the backend started as root, and
# finally purges the packages and checks that none of their files is left
# but the administrator's key and the ID file it sealed, which stay together.
# Needs root (apt-get, network namespaces) and the default build (the lab).
#   scripts/test-packages.sh [PACKAGE_DIR]   (default: build/packages)
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD
packages_dir=$(realpath -m "${1:-build/packages}")
bin=$source_dir/build/default/bin
if [[ $(id -u) -ne 0 ]]; then
  echo "test-packages: needs root (apt-get install, the device lab)" >&2
  exit 1
fi
started=$SECONDS
say() { printf '\n== %s (%ds)\n' "$*" $((SECONDS - started)); }
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
expect_line() {  # expect_line WHAT LINE OUTPUT
  grep -qxF -- "$2" <<<"$3" || fail "$1: no line '$2' in:
$3"
}

# `man` opens the page; the packages' own tools come with build-packages.sh.
./scripts/install-deps.sh man-db

say "Building the packages"
./scripts/build-packages.sh "$packages_dir"
mapfile -t debs < <(find "$packages_dir" -maxdepth 1 -name '*.deb' | sort)
names=()
for deb in "${debs[@]}"; do names+=("$(dpkg-deb -f "$deb" Package)"); done

work=$(mktemp -d)
export LAB_STATE=$work/lab.state
cleanup() {
  [[ -f $LAB_STATE ]] && "$bin/devicelab" down "$LAB_STATE" >/dev/null 2>&1 || true
  if dpkg-query -W -f='${Status}\n' "${names[@]}" 2>/dev/null | grep -q 'install ok installed'; then
    DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq "${names[@]}" >/dev/null 2>&1 || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

group_before=$(getent group discovery || true)
say "Installing ${names[*]}"
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${debs[@]}" >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; exit 1; }
for name in "${names[@]}"; do dpkg-query -L "$name"; done | sort -u >"$work/installed-files"
[[ $(stat -c '%a %U' /var/lib/discovery) == "755 root" ]] || fail "/var/lib/discovery is $(stat -c '%a %U' /var/lib/discovery)"

cd "$work"  # nothing of the source tree from here on
export HOME=$work/home USER=tester MIBS=
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM LD_LIBRARY_PATH
mkdir -p "$HOME"

say "pkg-config and the CMake package"
flags=$(pkg-config --cflags --libs discovery) || fail "pkg-config --cflags --libs discovery"
echo "pkg-config --cflags --libs discovery: $flags"
[[ $flags == *-I/usr/include/discovery*-lDiscovery* ]] || fail "pkg-config gave '$flags'"
cp -r /usr/share/doc/libdiscovery-dev/examples "$work/example"
make -s -C "$work/example" >"$work/make.log" 2>&1 || { cat "$work/make.log"; fail "example host: make (pkg-config)"; }
{ cmake -S "$work/example" -B "$work/example-cmake" && cmake --build "$work/example-cmake"; } >"$work/cmake.log" 2>&1 ||
  { cat "$work/cmake.log"; fail "example host: CMake package"; }

say "The example host against the installed library (no display)"
out=$("$work/example/host" 127.0.0.1 2>&1) || fail "example host exited with $?"
echo "$out"
expect_line "example host" "IsControllerCompatible(127.0.0.1) = 11" "$out"
expect_line "example host" "DoNetworkDiscoveryEx(/usr/share/discovery/sample-module.bin) = 0" "$out"

say "Manual page and tool"
[[ $(man -w discovery) == /usr/share/man/man1/discovery.1.gz ]] || fail "man -w discovery: $(man -w discovery 2>&1)"
MANPAGER=cat MANWIDTH=80 man discovery 2>/dev/null | grep -q '^ *usage: discovery scan \[--module FILE\]' || fail "man discovery lacks scan"
discovery --help | grep -q '^  scan' || fail "discovery --help"

say "The API reference"
# Each export's page is a link to the one page that holds them all, which is
# what man -w names.
[[ -e /usr/share/man/man3/DoNetworkDiscoveryEx.3.gz && $(man -w 3 DoNetworkDiscoveryEx) == /usr/share/man/man3/* ]] ||
  fail "man -w 3 DoNetworkDiscoveryEx: $(man -w 3 DoNetworkDiscoveryEx 2>&1)"
entry='^ *int DoNetworkDiscoveryEx (const char \* lpszBinFilePath)'
MANPAGER=cat MANWIDTH=100 man 3 DoNetworkDiscoveryEx 2>/dev/null | grep -q "$entry" ||
  fail "man 3 DoNetworkDiscoveryEx lacks its entry"
grep -q 'DoNetworkDiscoveryEx' /usr/share/doc/libdiscovery-dev/html/group__libDiscovery.html ||
  fail "the HTML reference lacks DoNetworkDiscoveryEx"

say "The CUPS backend's files"
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
[[ $(readlink -f /usr/lib/cups/backend/discovery) == /usr/lib/$multiarch/discovery/cups-backend ]] ||
  fail "/usr/lib/cups/backend/discovery leads to $(readlink -f /usr/lib/cups/backend/discovery)"
[[ $(stat -L -c '%a %U:%G' /usr/lib/cups/backend/discovery) == "744 root:root" ]] ||
  fail "the backend is $(stat -L -c '%a %U:%G' /usr/lib/cups/backend/discovery), not root's alone to execute"
[[ $(stat -c '%a %U:%G' /etc/discovery/cups-backend.conf) == "640 root:lp" ]] ||
  fail "/etc/discovery/cups-backend.conf is $(stat -c '%a %U:%G' /etc/discovery/cups-backend.conf)"
getent group discovery >/dev/null || fail "no group discovery"
id -nG lp | tr ' ' '\n' | grep -qx discovery || fail "lp is not in the group discovery: $(id lp)"

say "In the device lab: the example host and discovery scan"
"$bin/labsetup" up demo "$LAB_STATE" >"$work/inventory"
machine=$work/machine
mkdir -p "$machine" "$work/run" && chmod 700 "$work/run"
printf '[BroadcastTimeout]\nTimeoutValue=3\n' >"$machine/DiscoveryTimeout.ini"
lab_env=(HOME="$HOME" USER=tester MIBS= XDG_RUNTIME_DIR="$work/run" DISCOVERY_MACHINE_DIR="$machine")
lab() { "$bin/devicelab" exec "$LAB_STATE" env -u DISPLAY -u WAYLAND_DISPLAY "${lab_env[@]}" "$@"; }
# 198.18.0.250 is in the lab's subnet, and no device has it.
for host in "$work/example/host" "$work/example-cmake/host"; do
  out=$(lab "$host" 198.18.0.250 2>&1) || fail "$host in the lab"
  echo "$out"
  expect_line "$host" "IsControllerCompatible(198.18.0.250) = 11" "$out"
  expect_line "$host" "DoNetworkDiscoveryEx(/usr/share/discovery/sample-module.bin) = 0" "$out"
done
rows=$(lab discovery scan --module /usr/share/discovery/sample-module.bin 2>"$work/scan.err") || fail "discovery scan: $(tail -3 "$work/scan.err")"
echo "$rows"
grep -q "^Front desk laser	198.18.0.2	V1/V2	" <<<"$rows" || fail "discovery scan did not list the front desk laser"
# The backend as cups-deviced runs it: as lp, with the installed settings.
lines=$(lab setpriv --reuid=lp --regid=lp --init-groups /usr/lib/cups/backend/discovery 2>"$work/backend.err") ||
  fail "the CUPS backend: $(tail -3 "$work/backend.err")"
echo "$lines"
grep -q '^network socket://198.18.0.2 "' <<<"$lines" || fail "the CUPS backend did not list the front desk laser"
grep -q 'Archive scanner' <<<"$lines" && fail "the CUPS backend listed the scanner"
grep -q 'ID file' "$work/backend.err" && fail "an ID file line without any SNMPv3 set-up: $(cat "$work/backend.err")"

# The guide's SNMPv3 set-up of a print server: the machine key of group
# discovery, the backend's ID file sealed by it for the lab's user shaaes;
# the backend, started as root as CUPS starts it, then lists the SNMPv3-only
# printer (198.18.0.8).
install -d -m 0755 /var/lib/discovery
(umask 077; head -c 32 /dev/urandom >/var/lib/discovery/idfile.key)
chgrp discovery /var/lib/discovery/idfile.key && chmod 0640 /var/lib/discovery/idfile.key
printf 'labauthpass\nlabprivpass\n' |
  discovery idfile create /etc/discovery/cups-backend.id --user shaaes --auth SHA --priv AES --key machine \
    --password-stdin >/dev/null || fail "discovery idfile create"
[[ $(stat -c '%a %U:%G' /etc/discovery/cups-backend.id) == "640 root:discovery" ]] ||
  fail "the ID file is $(stat -c '%a %U:%G' /etc/discovery/cups-backend.id)"
lines=$("$bin/devicelab" exec "$LAB_STATE" env -i PATH=/usr/bin:/bin /usr/lib/cups/backend/discovery 2>"$work/backend.err") ||
  fail "the CUPS backend as root: $(tail -3 "$work/backend.err")"
echo "$lines"
grep -q '^network socket://198.18.0.8 "' <<<"$lines" ||
  fail "the backend did not list the SNMPv3-only printer: $(cat "$work/backend.err")"
"$bin/devicelab" down "$LAB_STATE" >/dev/null && rm -f "$LAB_STATE"

say "Purging ${names[*]}"
# A key in the machine hive: purge removes the hive.
discovery reg add 'HKLM\Software\PackageTest' || fail "discovery reg add (machine hive)"
[[ -f /var/lib/discovery/registry.db ]] || fail "no machine hive in /var/lib/discovery"
DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq "${names[@]}" >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt-get purge"; }
# What the administrator made stays: the key and the ID file it sealed, and
# so their folders; nothing else is left in them.
for kept in /var/lib/discovery/idfile.key /etc/discovery/cups-backend.id; do
  [[ -f $kept ]] || fail "purge removed $kept"
done
[[ -e /var/lib/discovery/registry.db ]] && fail "purge left the machine hive"
left_now=$(find /var/lib/discovery /etc/discovery -mindepth 1 2>/dev/null | sort | tr '\n' ' ')
[[ $left_now == "/etc/discovery/cups-backend.id /var/lib/discovery/idfile.key " ]] ||
  fail "after purge /etc/discovery and /var/lib/discovery hold: $left_now"
getent group discovery >/dev/null || fail "purge removed the group discovery"
rm -f /var/lib/discovery/idfile.key /etc/discovery/cups-backend.id
rmdir /var/lib/discovery /etc/discovery
[[ -n $group_before ]] || delgroup --quiet --system discovery  # this test's alone, with its files gone
left=()
while IFS= read -r path; do
  # Folders other packages share (/usr/lib, /usr/share/doc, ...) stay.
  if [[ -e $path && ! -d $path ]] || [[ -d $path && $path == */[dD]iscovery* ]]; then left+=("$path"); fi
done <"$work/installed-files"
((${#left[@]} == 0)) || fail "left behind after purge: ${left[*]}"

say "Done"
exit $((failures > 0))
