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
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
# Console programs need no display; a test that draws a window sets
# DISCOVERY_WINE_DISPLAY to the X display it started.
if [[ -n ${DISCOVERY_WINE_DISPLAY:-} ]]; then
  export DISPLAY=$DISCOVERY_WINE_DISPLAY
else
  unset DISPLAY
fi
wine=$(command -v wine || echo /usr/lib/wine/wine64)

# The first program to run makes the prefix; the others wait for it.
if [[ ! -f $WINEPREFIX/.discovery-ready ]]; then
  mkdir -p "$WINEPREFIX"
  exec 9>"$WINEPREFIX.lock"
  flock 9
  if [[ ! -f $WINEPREFIX/.discovery-ready ]]; then
    "$wine" wineboot --init >/dev/null 2>&1
    wineserver -w
    touch "$WINEPREFIX/.discovery-ready"
  fi
  exec 9>&-
fi
exec "$wine" "$@"
