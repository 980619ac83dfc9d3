#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# The API reference as a host developer opens it: `man EXPORT` for each name
# the library exports leads to a page that renders without warnings and has
# the export's own entry with its return values; the HTML page has an entry
# for each as well.
#   api_reference_test.sh BUILD_DIR SOURCE_DIR
set -eu
build=$1 source=$2
reference=$(cd "$build" && pwd)/api-reference
source=$(cd "$source" && pwd)
warnings=$(mktemp)
trap 'rm -f "$warnings"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

exports=$(sed -n '/global:/,/local:/s/^ *\([A-Za-z_][A-Za-z0-9_]*\);$/\1/p' "$source/exports/discovery.map")
[ -n "$exports" ] || { echo "no exports in discovery.map"; exit 1; }
html=$reference/html/group__libDiscovery.html
[ -f "$html" ] || fail "no HTML page of the exports"

# man resolves ".so man3/PAGE" from the folder above man3.
cd "$reference/man"
for name in $exports; do
  page=man3/$name.3
  if [ ! -f "$page" ]; then
    fail "no manual page $page"
    continue
  fi
  text=$(MANWIDTH=100 MANPAGER=cat man --warnings -l "$page" 2>"$warnings") ||
    fail "man $page failed"
  [ -s "$warnings" ] && fail "man $page warns: $(cat "$warnings")"
  # The export's entry under "Function Documentation", up to the next entry.
  entry=$(printf '%s\n' "$text" | awk -v name="$name" '
    /^Function Documentation/ { functions = 1; next }
    functions && /^   [^ ]/ { inside = ($0 ~ ("[ *]" name " \\(")) }
    inside { print }')
  [ -n "$entry" ] || { fail "$page has no entry for $name"; continue; }
  printf '%s\n' "$entry" | grep -q '^       Return values$' || fail "the entry of $name in $page lists no return values"
  grep -q "id=\"[^\"]*\"[^>]*>.*$name\\|>$name</a> (" "$html" 2>/dev/null || fail "the HTML page has no entry for $name"
done

# Every page that only includes another (each export, macro and type) leads
# to a page that is there.
for page in man3/*.3; do
  target=$(sed -n '1s/^\.so //p' "$page")
  [ -z "$target" ] || [ -f "$target" ] || fail "$page includes $target, which is not there"
done

[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "API reference: a manual page and an HTML entry with return values for each of $(echo "$exports" | wc -w) exports"
