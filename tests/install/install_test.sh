#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# `cmake --install` of the build tree into a prefix of its own (a relocated
# installation: the build was configured for another prefix), then what a
# host developer and an administrator do with it: the files are where hosts
# and the tool look, the installed tool finds its language library and
# libDiscovery.so.1 there (nothing of the build tree), and the example host
# builds with pkg-config and with the CMake package and runs.
#   install_test.sh BUILD_DIR SOURCE_DIR
set -eu
build=$1 source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/opt/usr
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cmake --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log"; exit 1; }
libdir=$(dirname "$(find "$prefix" -name 'libDiscovery.so.1' | head -n 1)")
[ -d "$libdir" ] || { echo "no libDiscovery.so.1 under $prefix"; exit 1; }

# The layout: library and link, companions, data, header, tool, page, completion.
for file in "$libdir/libDiscovery.so.1" "$libdir/libDiscovery.so" \
    "$libdir/discovery/libDSCLANG.so" "$libdir/discovery/libDSCCIPHER.so" "$libdir/discovery/libDSCSNMPV3.so" \
    "$prefix/share/discovery/DiscoveryHelp/1002.html" "$prefix/share/discovery/DiscoveryHelp/index.html" \
    "$prefix/share/discovery/sample-module.bin" "$prefix/share/discovery/sample-module.xml" \
    "$prefix/include/discovery/discovery.h" "$prefix/bin/discovery" \
    "$prefix/share/man/man1/discovery.1" "$prefix/share/bash-completion/completions/discovery" \
    "$libdir/pkgconfig/discovery.pc" "$libdir/cmake/Discovery/DiscoveryConfig.cmake" \
    "$libdir/discovery/cups-backend" "$prefix/etc/discovery/cups-backend.conf"; do
  [ -e "$file" ] || fail "not installed: ${file#"$prefix"/}"
done
[ "$(readlink "$libdir/libDiscovery.so")" = libDiscovery.so.1 ] || fail "libDiscovery.so is not a link to libDiscovery.so.1"
# A build that made the API reference installs it: the HTML and the page
# that each export's manual page includes.
if [ -e "$build/api-reference/stamp" ]; then
  for file in "$prefix/share/doc/Discovery/api/index.html" "$prefix/share/man/man3/libDiscovery.3" \
      "$prefix/share/man/man3/DoNetworkDiscovery.3"; do
    [ -e "$file" ] || fail "not installed: ${file#"$prefix"/}"
  done
fi
# The CUPS backend: CUPS's backend folder links to the program beside the companions.
[ "$(readlink -f "$prefix/lib/cups/backend/discovery")" = "$(readlink -f "$libdir/discovery/cups-backend")" ] ||
  fail "lib/cups/backend/discovery does not lead to the backend program"
if find "$prefix" -type f -name '*.so*' | xargs readelf -d 2>/dev/null | grep -q 'R.*PATH'; then
  fail "an installed library keeps a build tree's run path"
fi

# The installed tool, with the build tree out of its reach.
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM LD_LIBRARY_PATH
export HOME=$work/home USER=tester MIBS=
mkdir -p "$HOME"
out=$("$prefix/bin/discovery" lang 185 2>&1) || true
[ "$out" = DiscoveryHelp ] || fail "installed tool: discovery lang 185 printed '$out'"
out=$("$prefix/bin/discovery" call IsControllerCompatible NULL 2>&1) || true
[ "$out" = "IsControllerCompatible returned 0" ] || fail "installed tool: discovery call printed '$out'"
out=$("$prefix/bin/discovery" module check "$prefix/share/discovery/sample-module.bin" 2>&1) ||
  fail "installed sample module does not load: $out"

# The example host, both ways, against this installation. A sanitizer
# build's library runs only in a program built with the same runtime.
sanitize=""
case $(readelf -d "$libdir/libDiscovery.so.1") in
  *libasan*) sanitize="-fsanitize=address,undefined" ;;
  *libtsan*) sanitize="-fsanitize=thread" ;;
esac
cp -r "$source/examples/host" "$work/host"
PKG_CONFIG_PATH=$libdir/pkgconfig make -s -C "$work/host" \
    CFLAGS="-O2 -Wall -Wextra -Werror $sanitize $(PKG_CONFIG_PATH=$libdir/pkgconfig pkg-config --define-prefix --cflags discovery)" \
    >"$work/make.log" 2>&1 || { cat "$work/make.log"; fail "the example host does not build with pkg-config"; }
cmake -S "$work/host" -B "$work/host-cmake" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_C_FLAGS="$sanitize" >"$work/cmake.log" 2>&1 &&
  cmake --build "$work/host-cmake" >>"$work/cmake.log" 2>&1 ||
  { cat "$work/cmake.log"; fail "the example host does not build with the CMake package"; }
# The host reads its section by the library's rule: without USER the login
# name of the password entry, compared without letter case. A refused call
# (no display) leaves an earlier choice, which the host must not pass off as
# its own, and leaves the file as it was.
account=$(id -un | tr '[:lower:]' '[:upper:]')
settings=$HOME/.config/discovery/discovery.ini
for host in "$work/host/host" "$work/host-cmake/host"; do
  [ -x "$host" ] || continue
  mkdir -p "$(dirname "$settings")"
  printf '[%s]\nLast Selected IP=198.18.0.9\n' "$account" >"$settings"
  out=$(env -u USER LD_LIBRARY_PATH=$libdir "$host" 127.0.0.1 "$prefix/share/discovery/sample-module.bin" 2>&1) ||
    fail "$host failed: $out"
  expected="IsControllerCompatible(127.0.0.1) = 11
DoNetworkDiscoveryEx($prefix/share/discovery/sample-module.bin) = 0
refused: nothing was chosen; these keys, if any, are from an earlier discovery
Last Selected IP=198.18.0.9"
  [ "$out" = "$expected" ] || fail "$host printed:
$out"
  [ "$(cat "$settings")" = "$(printf '[%s]\nLast Selected IP=198.18.0.9' "$account")" ] ||
    fail "$host left the settings file as: $(cat "$settings")"
done
# A host that links the library instead: the CMake target and pkg-config's
# --libs must name the installed library, found at run time by its SONAME.
mkdir -p "$work/linked"
cat >"$work/linked/linked.c" <<'SOURCE'
#include <discovery.h>
#include <stdio.h>
int main(void) { printf("GetPrinterAddress nResult=%d\n", GetPrinterAddress(NULL, 0).nResult); return 0; }
SOURCE
cat >"$work/linked/CMakeLists.txt" <<'SOURCE'
cmake_minimum_required(VERSION 3.25)
project(linked LANGUAGES C)
find_package(Discovery 1 REQUIRED)
add_executable(linked linked.c)
target_link_libraries(linked PRIVATE Discovery::Discovery)
SOURCE
{ cmake -S "$work/linked" -B "$work/linked/build" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_C_FLAGS="$sanitize" &&
  cmake --build "$work/linked/build"; } >"$work/linked.log" 2>&1 || { cat "$work/linked.log"; fail "a linking host does not build with Discovery::Discovery"; }
cc $sanitize -o "$work/linked/by-pkg-config" "$work/linked/linked.c" \
   $(PKG_CONFIG_PATH=$libdir/pkgconfig pkg-config --define-prefix --cflags --libs discovery) >>"$work/linked.log" 2>&1 ||
  { cat "$work/linked.log"; fail "a linking host does not build with pkg-config --libs"; }
for linked in "$work/linked/build/linked" "$work/linked/by-pkg-config"; do
  [ -x "$linked" ] || continue
  readelf -d "$linked" | grep -q "NEEDED.*\[libDiscovery.so.1\]" || fail "$linked does not need libDiscovery.so.1"
  out=$(LD_LIBRARY_PATH=$libdir "$linked" 2>&1) || fail "$linked failed: $out"
  [ "$out" = "GetPrinterAddress nResult=1" ] || fail "$linked printed '$out'"
done
exit "$failures"
