#!/bin/sh
# Shell front end of the device lab (needs root).
#   lab.sh up [N]        build N devices (default 10); state in $LAB_STATE
#   lab.sh exec CMD...   run CMD in the workstation namespace
#   lab.sh info          list the workstation and device addresses
#   lab.sh down          tear the lab down
# DEVICELAB: the devicelab program (default: build/default/bin/devicelab).
set -e
here=$(cd "$(dirname "$0")/../.." && pwd)
DEVICELAB=${DEVICELAB:-$here/build/default/bin/devicelab}
LAB_STATE=${LAB_STATE:-/tmp/devicelab.state}
cmd=${1:-}
[ $# -gt 0 ] && shift
case "$cmd" in
  up)   exec "$DEVICELAB" up "${1:-10}" "$LAB_STATE" ;;
  down) "$DEVICELAB" down "$LAB_STATE" && rm -f "$LAB_STATE" ;;
  exec) exec "$DEVICELAB" exec "$LAB_STATE" "$@" ;;
  info) exec "$DEVICELAB" info "$LAB_STATE" ;;
  *) echo "usage: lab.sh up [N] | exec CMD... | info | down" >&2; exit 2 ;;
esac
