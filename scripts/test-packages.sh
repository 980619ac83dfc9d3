#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# The Debian packages as an administrator and a host developer meet them:
# builds them (scripts/build-packages.sh, lintian included), installs them
# with apt-get, then, outside the source tree, checks pkg-config, builds the
# example host shipped in libdiscovery-dev with pkg-config and with CMake,
# runs it against the installed library, opens the manual page, runs the
# installed `discovery scan` and the example host in the device lab, and
# finally purges the packages and checks that none of their files is left.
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
[[ $(stat -L -c '%a %U:%G' /usr/lib/cups/backend/discovery) == "755 root:root" ]] ||
  fail "the backend is $(stat -L -c '%a %U:%G' /usr/lib/cups/backend/discovery)"
[[ $(stat -c '%a %U:%G' /etc/discovery/cups-backend.conf) == "640 root:lp" ]] ||
  fail "/etc/discovery/cups-backend.conf is $(stat -c '%a %U:%G' /etc/discovery/cups-backend.conf)"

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
"$bin/devicelab" down "$LAB_STATE" >/dev/null && rm -f "$LAB_STATE"

say "Purging ${names[*]}"
# An administrator's key in the machine hive: purge removes it with its folder.
discovery reg add 'HKLM\Software\PackageTest' || fail "discovery reg add (machine hive)"
[[ -f /var/lib/discovery/registry.db ]] || fail "no machine hive in /var/lib/discovery"
DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq "${names[@]}" >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt-get purge"; }
left=()
while IFS= read -r path; do
  # Folders other packages share (/usr/lib, /usr/share/doc, ...) stay.
  if [[ -e $path && ! -d $path ]] || [[ -d $path && $path == */[dD]iscovery* ]]; then left+=("$path"); fi
done <"$work/installed-files"
[[ -e /var/lib/discovery ]] && left+=(/var/lib/discovery)
((${#left[@]} == 0)) || fail "left behind after purge: ${left[*]}"

say "Done"
exit $((failures > 0))
