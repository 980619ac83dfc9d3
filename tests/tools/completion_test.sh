#!/bin/bash
# SPDX-License-Identifier: Apache-2.0
# The bash completion of discovery, driven as bash drives it (COMP_WORDS,
# COMP_CWORD) against the built tool: subcommands, a subcommand's options,
# the names of the exports and of reg's and module's actions come from it.
#   completion_test.sh TOOL COMPLETION_SCRIPT
set -u
tool=$1
source "$2"
failures=0
expect() {  # expect "EXPECTED WORDS" WORD...
  local expected=$1; shift
  COMP_WORDS=("$tool" "$@"); COMP_CWORD=$#; COMPREPLY=()
  _discovery
  local got="${COMPREPLY[*]}"
  if [[ $got != "$expected" ]]; then
    echo "discovery $* <TAB>: expected '$expected', got '$got'"; failures=$((failures + 1))
  fi
}
expect "scan" s
expect "get" ge
expect "--app-type --json --module" scan --
expect "--app-type --community --ipv4 --ipv6 --module --timeout --v3" probe --
# Passwords are no options: they come from standard input, the environment or a prompt.
expect "--auth --community --context --password-stdin --priv --timeout --user --v3" get --
expect "--binary" module check --b
expect "IsControllerCompatible" call IsCon
expect "CallSNMPSettingsDlgEx CallSNMPSettingsDlgEx1" call CallSNMPSettingsDlgE
expect "add set get del list" reg ""
expect "compile dump check" module ""
expect "create show check" idfile ""
# Passwords are no options here either.
expect "--auth --force --key --password-stdin --priv --timeout --user" idfile create --
# After --module a file name is completed.
dir=$(mktemp -d); trap 'rm -rf "$dir"' EXIT
touch "$dir/host.bin"
expect "$dir/host.bin" scan --module "$dir/ho"
# After --key: the two named keys, or a key file.
expect "$dir/host.bin" idfile show FILE --key "$dir/ho"
cd "$dir"; expect "machine" idfile show FILE --key ma; cd - >/dev/null
exit "$failures"
