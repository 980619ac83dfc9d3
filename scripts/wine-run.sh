#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# wine-run.sh PREFIX PROGRAM [ARG...]
# Runs a Windows program under Wine in the private Wine prefix PREFIX (made on
# first use), quietly and without an X display: the emulator through which
# CMake and CTest run the programs of a Windows build. The program's exit
# status is this script's.
set -euo pipefail
if (($# < 2)); then
  echo "usage: wine-run.sh PREFIX PROGRAM [ARG...]" >&2
  exit 2
fi
export WINEPREFIX=$1
shift
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko: nothing here needs them, and their installers would ask.
# No debugger on a crash: on a display, winedbg's crash window would wait for
# a click and hold the test until its time-out; without it the program ends.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=;winedbg.exe=d}
# Console programs need no display; a test that draws a window sets
# DISCOVERY_WINE_DISPLAY to the X display it started.
if [[ -n ${DISCOVERY_WINE_DISPLAY:-} ]]; then
  export DISPLAY=$DISCOVERY_WINE_DISPLAY
else
  unset DISPLAY
fi
wine=$(command -v wine || echo /usr/lib/wine/wine64)

# The programs of the build run from a drive of their own, B:, which is the
# build folder that holds the prefix (the first folder above it with a
# CMakeCache.txt). The rule for the libraries a program loads checks every
# folder up to the drive's root, and Wine shows a folder anyone may write
# (such as /tmp, where a clone may lie) as writable by everyone: from Z: a
# build below it would be refused as a whole.
mkdir -p "$WINEPREFIX"
build_dir=$(cd "$WINEPREFIX/.." && pwd)
while [[ $build_dir != / && ! -f $build_dir/CMakeCache.txt ]]; do
  build_dir=$(dirname "$build_dir")
done

# The first program to run makes the prefix and the drive; the others wait.
if [[ ! -f $WINEPREFIX/.discovery-ready || ( ! -L $WINEPREFIX/dosdevices/b: && $build_dir != / ) ]]; then
  exec 9>"$WINEPREFIX.lock"
  flock 9
  if [[ ! -f $WINEPREFIX/.discovery-ready ]]; then
    "$wine" wineboot --init >/dev/null 2>&1
    wineserver -w
    touch "$WINEPREFIX/.discovery-ready"
  fi
  [[ -L $WINEPREFIX/dosdevices/b: || $build_dir == / ]] || ln -s "$build_dir" "$WINEPREFIX/dosdevices/b:"
  exec 9>&-
fi
program=$1
shift
case $program in
  "$build_dir"/*)
    program="B:${program#"$build_dir"}"
    program=${program//\//\\}
    ;;
esac
# Now and then (about once in 500 runs, when many run side by side) Wine
# ends a program at once, with status 1 and without a word, before the
# program has run. A test that ends so runs again (run-windows-tests.sh); a
# listing of a program's tests, which the build makes for CTest, is tried
# up to three times here, and only the listing that succeeded is printed.
# The listing goes through a file, not a pipe that the prefix's background
# processes would keep open.
if [[ " $* " == *" --gtest_list_tests "* ]]; then
  listing=$(mktemp "${TMPDIR:-/tmp}/wine-run-listing.XXXXXX")
  trap 'rm -f "$listing"' EXIT
  for _ in 1 2 3; do
    status=0
    "$wine" "$program" "$@" >"$listing" || status=$?
    ((status == 0)) && break
  done
  cat "$listing"
  exit "$status"
fi
exec "$wine" "$program" "$@"
