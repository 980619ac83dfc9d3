#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# A private cupsd inside a running device lab's workstation namespace, for
# trying the CUPS backend (needs root). Its backends, so every broadcast of
# `lpinfo -v` and every job, run inside the lab; it listens on a unix socket
# only, with browsing off, and has a backend folder of its own holding only
# the socket backend and this library's backend. Nothing of the machine's own
# CUPS is used or changed.
#   lab-cupsd.sh start   start it; prints the export line for the CUPS clients
#   lab-cupsd.sh stop    stop it and remove its folder
# LAB_STATE: the lab (default /tmp/devicelab.state, as tests/lab/lab.sh);
# LAB_CUPS: its folder (default $LAB_STATE.cups); DISCOVERY_CUPS_BACKEND: the
# backend program (default: the build's build/default/bin/cups-backend, else
# the installed /usr/lib/cups/backend/discovery). DISCOVERY_CUPS_BACKEND_CONF
# and DISCOVERY_MACHINE_DIR, when set, reach the backend.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
LAB_STATE=${LAB_STATE:-/tmp/devicelab.state}
LAB_CUPS=${LAB_CUPS:-$LAB_STATE.cups}
export LAB_STATE
backend=${DISCOVERY_CUPS_BACKEND:-$here/build/default/bin/cups-backend}
[ -x "$backend" ] || backend=/usr/lib/cups/backend/discovery

case "${1:-}" in
  start)
    [ -f "$LAB_STATE" ] || { echo "lab-cupsd: no lab at $LAB_STATE (start one first)" >&2; exit 1; }
    [ -x "$backend" ] || { echo "lab-cupsd: no backend program $backend" >&2; exit 1; }
    # mkdir fails when the folder exists: a server already runs, or was left behind.
    mkdir -m 0755 "$LAB_CUPS" || { echo "lab-cupsd: $LAB_CUPS exists; run '$0 stop' first" >&2; exit 1; }
    # cupsd runs its helpers and backends as lp, which must reach the folder.
    if ! runuser -u lp -- test -x "$LAB_CUPS"; then
      rmdir "$LAB_CUPS"
      echo "lab-cupsd: user lp cannot reach $LAB_CUPS (a folder above it is closed to others)" >&2
      exit 1
    fi
    mkdir -p "$LAB_CUPS/etc" "$LAB_CUPS/cache" "$LAB_CUPS/state" "$LAB_CUPS/log" "$LAB_CUPS/spool/tmp" \
      "$LAB_CUPS/bin/backend"
    for program in /usr/lib/cups/*; do
      [ "$(basename "$program")" = backend ] || cp -a "$program" "$LAB_CUPS/bin/"
    done
    cp /usr/lib/cups/backend/socket "$LAB_CUPS/bin/backend/"
    # As the package installs it: only root may execute it, so cupsd starts it
    # as root and it becomes lp with lp's groups.
    printf '#!/bin/sh\nexec %s "$@"\n' "'$backend'" >"$LAB_CUPS/bin/backend/discovery"
    chmod 0744 "$LAB_CUPS/bin/backend/discovery"
    cat >"$LAB_CUPS/etc/cupsd.conf" <<CONF
Listen $LAB_CUPS/cupsd.sock
Browsing No
WebInterface No
LogLevel info
DefaultAuthType None
<Location />
Order allow,deny
Allow all
</Location>
CONF
    {
      echo "ServerRoot $LAB_CUPS/etc"
      echo "ServerBin $LAB_CUPS/bin"
      echo "DataDir /usr/share/cups"
      echo "CacheDir $LAB_CUPS/cache"
      echo "StateDir $LAB_CUPS/state"
      echo "RequestRoot $LAB_CUPS/spool"
      echo "TempDir $LAB_CUPS/spool/tmp"
      echo "AccessLog $LAB_CUPS/log/access_log"
      echo "ErrorLog $LAB_CUPS/log/error_log"
      echo "PageLog $LAB_CUPS/log/page_log"
      echo "User lp"
      echo "Group lp"
      echo "SystemGroup root"
      for variable in DISCOVERY_CUPS_BACKEND_CONF DISCOVERY_MACHINE_DIR; do
        eval "value=\${$variable:-}"
        [ -z "$value" ] || echo "SetEnv $variable $value"
      done
    } >"$LAB_CUPS/etc/cups-files.conf"
    "$here/tests/lab/lab.sh" exec setsid -f sh -c 'echo $$ >"$1/cupsd.pid"; exec /usr/sbin/cupsd -f -c "$1/etc/cupsd.conf" -s "$1/etc/cups-files.conf"' \
      sh "$LAB_CUPS" </dev/null >"$LAB_CUPS/log/cupsd.out" 2>&1
    tries=0
    until [ -S "$LAB_CUPS/cupsd.sock" ] && CUPS_SERVER=$LAB_CUPS/cupsd.sock lpstat -r >/dev/null 2>&1; do
      tries=$((tries + 1))
      [ $tries -lt 100 ] || { echo "lab-cupsd: cupsd did not start; see $LAB_CUPS/log" >&2; exit 1; }
      sleep 0.1
    done
    echo "export CUPS_SERVER=$LAB_CUPS/cupsd.sock"
    ;;
  stop)
    [ -d "$LAB_CUPS" ] || exit 0
    if [ -f "$LAB_CUPS/cupsd.pid" ]; then
      kill "$(cat "$LAB_CUPS/cupsd.pid")" 2>/dev/null || true
      tries=0
      while kill -0 "$(cat "$LAB_CUPS/cupsd.pid")" 2>/dev/null && [ $tries -lt 50 ]; do tries=$((tries + 1)); sleep 0.1; done
    fi
    rm -rf "$LAB_CUPS"
    ;;
  *) echo "usage: lab-cupsd.sh start | stop" >&2; exit 2 ;;
esac
