#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# discovery(1) as a reader sees it: the page renders without a groff warning,
# and every subcommand's section holds, line for line, what
# `discovery SUB --help` prints (a text line that roff took for a request,
# or an escape it ate, would be missing).
#   man_page_test.sh TOOL PAGE
set -eu
tool=$1 page=$2
tab=$(printf '\t')
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

groff -man -ww -z "$page" 2>"$work/warnings"
if [ -s "$work/warnings" ]; then
  echo "groff warns about $page:"; cat "$work/warnings"; exit 1
fi
groff -man -Tascii -P-cbou "$page" 2>/dev/null | sed 's/^ *//; s/ *$//' >"$work/rendered"

failures=0
subcommands=$("$tool" --help | sed -n "s/^  \\([a-z][a-z0-9-]*\\)$tab.*/\\1/p")
[ -n "$subcommands" ] || { echo "no subcommands in $tool --help"; exit 1; }
for name in $subcommands; do
  grep -qx "$name" "$work/rendered" || { echo "no section for $name"; failures=$((failures + 1)); }
  "$tool" "$name" --help | sed 's/^ *//; s/ *$//' | grep -v '^$' >"$work/help"
  while IFS= read -r line; do
    grep -qxF -- "$line" "$work/rendered" || { echo "$name: missing from the page: $line"; failures=$((failures + 1)); }
  done <"$work/help"
done
[ "$failures" -eq 0 ] && echo "discovery(1) matches --help of:" $subcommands
exit "$failures"
