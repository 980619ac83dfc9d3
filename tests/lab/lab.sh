#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# Shell front end of the device lab (needs root).
#   lab.sh up demo         the lab of the demo and the guide: the sample module's printers
#                          by name (Front desk laser at 198.18.0.2, ...), an MFP, a scanner
#                          and a stranger; prints the workstation namespace and the devices
#   lab.sh up [N] [LINK]   build N numbered devices (default 10); state in $LAB_STATE
#   lab.sh link [LINK]     set the workstation link's conditions; none: a plain link
#   lab.sh spray [N]       add a host answering broadcasts from N silent addresses (default 500)
#   lab.sh exec CMD...     run CMD in the workstation namespace
#   lab.sh info            list the workstation and device addresses
#   lab.sh jobs            list the print jobs the devices' raw ports (9100) received
#   lab.sh down            tear the lab down
# LINK: --rtt MS (added round trip) --jitter MS (+/- on the round trip)
#       --loss PCT (random loss of IP packets, each way)
#       --drop-every-answer N (every n-th SNMP answer of each device),
#       --drop-every-request N (every n-th SNMP request)
# DEVICELAB: the devicelab program (default: build/default/bin/devicelab);
# LABSETUP: the labsetup program (default: build/default/bin/labsetup).
set -e
here=$(cd "$(dirname "$0")/../.." && pwd)
DEVICELAB=${DEVICELAB:-$here/build/default/bin/devicelab}
LABSETUP=${LABSETUP:-$(dirname "$DEVICELAB")/labsetup}
LAB_STATE=${LAB_STATE:-/tmp/devicelab.state}
cmd=${1:-}
[ $# -gt 0 ] && shift
case "$cmd" in
  up)
    if [ "${1:-}" = demo ]; then
      shift
      [ $# -eq 0 ] || { echo "usage: lab.sh up demo" >&2; exit 2; }
      exec "$LABSETUP" up demo "$LAB_STATE"
    fi
    count=10
    case "${1:-}" in [0-9]*) count=$1; shift ;; esac
    exec "$DEVICELAB" up "$count" "$LAB_STATE" "$@" ;;
  link) exec "$DEVICELAB" link "$LAB_STATE" "$@" ;;
  spray) exec "$DEVICELAB" spray "$LAB_STATE" "${1:-500}" ;;
  down) "$DEVICELAB" down "$LAB_STATE" && rm -f "$LAB_STATE" ;;
  exec) exec "$DEVICELAB" exec "$LAB_STATE" "$@" ;;
  info) exec "$DEVICELAB" info "$LAB_STATE" ;;
  jobs) exec "$DEVICELAB" jobs "$LAB_STATE" ;;
  *) echo "usage: lab.sh up demo | up [N] [LINK] | link [LINK] | spray [N] | exec CMD... | info | jobs | down" >&2; exit 2 ;;
esac
