#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# Writes the manual page of the discovery tool: the template's prose, and a
# section per subcommand made of exactly what `discovery SUB --help` prints,
# so that the page and the tool's own help cannot drift apart.
#   make-manpage.sh TOOL TEMPLATE OUTPUT VERSION
set -eu
tool=$1 template=$2 output=$3 version=$4
tab=$(printf '\t')

# Text as roff: backslashes and minus signs escaped, no line read as a request.
roff_text() {
  sed -e 's/\\/\\e/g' -e 's/-/\\-/g' -e "s/^\\([.']\\)/\\\\\\&\\1/"
}

subcommands() {
  # The overview lists "  NAME<TAB>SUMMARY" per subcommand.
  "$tool" --help | sed -n "s/^  \\([a-z][a-z0-9-]*\\)$tab\\(.*\\)\$/\\1$tab\\2/p" |
    while IFS="$tab" read -r name summary; do
      printf '.SS %s\n' "$name"
      printf '%s\n' "$summary" | roff_text
      printf '.PP\n.nf\n'
      "$tool" "$name" --help | roff_text
      printf '.fi\n'
    done
}

tmp=$output.tmp
{
  sed -n '/^@SUBCOMMANDS@$/q;p' "$template"
  subcommands
  sed -n '/^@SUBCOMMANDS@$/,$p' "$template" | sed 1d
} | sed "s/@VERSION@/$version/g" >"$tmp"
# A tool that printed no subcommands would give an empty section.
grep -q '^\.SS ' "$tmp" || { echo "make-manpage: no subcommands from $tool --help" >&2; rm -f "$tmp"; exit 1; }
mv "$tmp" "$output"
