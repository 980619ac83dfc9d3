#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# wine-display.sh start STATE_DIR | stop STATE_DIR | run STATE_DIR COMMAND [ARG...]
# The X display of the Windows tests that make windows: `start` starts a
# private Xvfb on a free display number and keeps its number and process in
# STATE_DIR; `run` runs COMMAND (a program through scripts/wine-run.sh) on
# that display, passed to Wine as DISCOVERY_WINE_DISPLAY; `stop` ends the
# Xvfb it started and the Wine server of the display tests' own prefix
# (STATE_DIR/prefix), whose desktop process was tied to that display.
set -euo pipefail
if (($# < 2)); then
  echo "usage: wine-display.sh start|stop|run STATE_DIR [COMMAND...]" >&2
  exit 2
fi
action=$1 state=$2
shift 2
case $action in
  start)
    mkdir -p "$state"
    rm -f "$state/display"
    # A Wine server of the prefix that is still up (the build lists the
    # programs' tests without a display, just before the tests run) has a
    # desktop without a display, on which no window can be made; the window
    # tests start their own.
    if [[ -d $state/prefix ]]; then WINEPREFIX=$state/prefix wineserver -k 2>/dev/null || true; fi
    setsid Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$state/display" >/dev/null 2>&1 &
    echo $! >"$state/xvfb.pid"
    for _ in $(seq 100); do
      [[ -s $state/display ]] && exit 0
      sleep 0.1
    done
    echo "wine-display: Xvfb did not start" >&2
    exit 1
    ;;
  stop)
    if [[ -d $state/prefix ]]; then WINEPREFIX=$state/prefix wineserver -k 2>/dev/null || true; fi
    if [[ -f $state/xvfb.pid ]]; then kill "$(cat "$state/xvfb.pid")" 2>/dev/null || true; fi
    rm -f "$state/xvfb.pid" "$state/display"
    ;;
  run)
    # Without a started display (the build lists a program's tests) the
    # program runs without one.
    if [[ -s $state/display ]]; then
      DISCOVERY_WINE_DISPLAY=:$(head -n 1 "$state/display")
      export DISCOVERY_WINE_DISPLAY
    fi
    # The first program that a new Wine server sees starts the prefix's
    # background processes, the desktop among them, and they keep that
    # program's output open for as long as they live, which for a desktop
    # can be minutes after the program ended: CTest would wait for them
    # until the test's time-out. The program's output goes through files,
    # so that only the program itself is waited for.
    out=$(mktemp "${TMPDIR:-/tmp}/wine-display-out.XXXXXX")
    err=$(mktemp "${TMPDIR:-/tmp}/wine-display-err.XXXXXX")
    status=0
    "$@" >"$out" 2>"$err" || status=$?
    cat "$out"
    cat "$err" >&2
    rm -f "$out" "$err"
    exit "$status"
    ;;
  *)
    echo "wine-display: unknown action $action" >&2
    exit 2
    ;;
esac
