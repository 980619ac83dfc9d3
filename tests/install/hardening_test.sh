#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# Checks that each ELF file given was built hardened: full RELRO (a GNU_RELRO
# segment and immediate binding) and calls of the stack protector and of
# fortified C library functions.
set -u
status=0
for file in "$@"; do
  if ! readelf -lW "$file" | grep -q GNU_RELRO; then
    echo "$file: no GNU_RELRO segment" >&2
    status=1
  fi
  if ! readelf -dW "$file" | grep -E '\((FLAGS|FLAGS_1)\)' | grep -qE 'BIND_NOW|[[:space:]]NOW'; then
    echo "$file: not bound at load time (no BIND_NOW)" >&2
    status=1
  fi
  symbols=$(readelf --dyn-syms -W "$file")
  if ! printf '%s\n' "$symbols" | grep -q '__stack_chk_fail'; then
    echo "$file: no stack protector (__stack_chk_fail)" >&2
    status=1
  fi
  if ! printf '%s\n' "$symbols" | grep -qE '__[a-z_]+_chk(@|$| )'; then
    echo "$file: no fortified calls (__*_chk)" >&2
    status=1
  fi
done
[ "$status" -eq 0 ] && echo "hardened: $*"
exit "$status"
