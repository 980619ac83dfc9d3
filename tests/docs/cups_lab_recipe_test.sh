#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# The user guide's recipe for trying the CUPS backend in the device lab, run
# as written (with this build's folder and a lab state file of its own): a
# private cupsd in the lab lists the demo's printers, takes a queue without a
# warning, and the job reaches the printer's raw port.
#   cups_lab_recipe_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
cd "$2"
if [[ $(id -u) -ne 0 || ! -x /usr/sbin/cupsd ]]; then
  echo "skipped: needs root (the device lab) and cupsd"
  exit 77
fi
work=$(mktemp -d)
chmod 0755 "$work"  # cupsd's helpers run as lp
state=$work/lab.state
trap 'LAB_STATE=$state scripts/lab-cupsd.sh stop >/dev/null 2>&1 || true
      DEVICELAB=$build/bin/devicelab LAB_STATE=$state tests/lab/lab.sh down >/dev/null 2>&1 || true
      rm -rf "$work"' EXIT
recipe=$(awk '/^\*\*Trying it in the device lab/{f=1} f&&/^    /{print substr($0,5)} f&&/^`lpinfo -v` lists/{exit}' \
  docs/README.md)
[[ -n $recipe ]] || { echo "FAIL: the guide's recipe was not found"; exit 1; }
export LAB_STATE=$state DEVICELAB=$build/bin/devicelab DISCOVERY_CUPS_BACKEND=$build/bin/cups-backend
output=$(bash -e -c "$recipe" 2>&1) || { echo "FAIL: the recipe failed:"; echo "$output"; exit 1; }
echo "$output"
failures=0
expect() {  # expect WHAT PATTERN
  grep -qE -- "$2" <<<"$output" || { echo "FAIL: $1"; failures=$((failures + 1)); }
}
expect "lpinfo -v lists the front desk laser" '^network socket://198\.18\.0\.2$'
expect "lpinfo -v lists the IPv6-only laser" '^network socket://\[fe80::d:5%25eth0\]$'
expect "the job reached the front desk laser" $'^device 0\tFront desk laser\t19 bytes\t'
if grep -qiE 'deprecated|warning' <<<"$output"; then echo "FAIL: a warning"; failures=$((failures + 1)); fi
if grep -q 'Archive scanner' <<<"$(grep '^network' <<<"$output")"; then echo "FAIL: the scanner listed"; failures=$((failures + 1)); fi
exit $((failures > 0))
