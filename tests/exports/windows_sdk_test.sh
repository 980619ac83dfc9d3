#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# The SDK for Windows host developers as they meet it: the zip that
# scripts/build-windows-sdk.sh packs from this build holds what its README
# lists; the example host builds against the unpacked SDK with mingw-w64 and
# runs under Wine from a folder of its own, loading Discovery.dll from the
# SDK's bin/; programs linked with either import library (mingw's .dll.a, the
# .lib through the MSVC-style lld-link) call it.
#   usage: windows_sdk_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
triplet=x86_64-w64-mingw32
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Inside the build folder: Wine shows it as drive B:, whose folders the rule
# for loaded libraries accepts (a folder under /tmp is writable by anyone).
work=$build/test-artifacts/windows-sdk
rm -rf "$work"
mkdir -p "$work/host"
zip=$(DISCOVERY_WINDOWS_BUILD_DIR=$build "$source/scripts/build-windows-sdk.sh" --no-build "$work/sdk.zip")
unzip -q "$zip" -d "$work"
sdk=$(echo "$work"/Discovery-SDK-*-win64)
[[ -d $sdk ]] || fail "no SDK folder in $zip"

for entry in bin/Discovery.dll bin/DSCLANG.dll bin/DSCCIPHER.dll bin/DSCSNMPV3.dll bin/discovery.exe \
             bin/libcrypto-3-x64.dll bin/DiscoveryHelp/index.html \
             include/discovery.h lib/libDiscovery.dll.a lib/Discovery.lib lib/Discovery.def \
             modules/sample-module.xml modules/sample-module.bin examples/host/host_windows.c README.md; do
  [[ -s $sdk/$entry ]] || fail "the SDK has no $entry"
done
# Every DLL of bin/ finds what it imports: the system's, or beside it.
for file in "$sdk"/bin/*.dll; do
  while read -r import; do
    lower=$(echo "$import" | tr 'A-Z' 'a-z')
    [[ -f $sdk/bin/$import ]] || [[ -f /usr/lib/x86_64-linux-gnu/wine/x86_64-windows/$lower ]] ||
      fail "$(basename "$file") imports $import, which is neither beside it nor the system's"
  done < <($triplet-objdump -p "$file" | sed -n 's/^\s*DLL Name: //p')
done
grep -q 'x86_64-w64-mingw32-gcc' "$sdk/README.md" || fail "the README does not say how to build the example host"

# The example host, built as the README says.
(cd "$sdk" && $triplet-gcc -Wall -Wextra -Werror -Iinclude examples/host/host_windows.c -o "$work/host/host.exe")
# Linked with each import library; 40 + DoNetworkDiscoveryInstaller()'s 1.
cat >"$work/linked.c" <<'EOF'
#include <discovery.h>
int main(void) { return 40 + DoNetworkDiscoveryInstaller(); }
EOF
cat >"$work/linked_msvc.c" <<'EOF'
#include <discovery.h>
/* No C runtime: the entry point's result ends the process. */
int start(void) { return 40 + DoNetworkDiscoveryInstaller(); }
EOF
$triplet-gcc -I"$sdk/include" "$work/linked.c" -L"$sdk/lib" -lDiscovery -o "$sdk/bin/linked_mingw.exe"
if command -v lld-link >/dev/null && command -v clang >/dev/null; then
  clang --target=x86_64-pc-windows-msvc -I"$sdk/include" -c "$work/linked_msvc.c" -o "$work/linked_msvc.obj"
  lld-link -nologo -entry:start -subsystem:console -nodefaultlib "$work/linked_msvc.obj" "$sdk/lib/Discovery.lib" \
    -out:"$sdk/bin/linked_msvc.exe"
else
  echo "no clang and lld-link: the MSVC import library is not linked" >&2
fi

# A Wine prefix of its own: its server's named objects (the discovery guard)
# are apart from those of the test programs that run at the same time.
prefix=$build/windows-sdk-prefix
run() { "$source/scripts/wine-run.sh" "$prefix" "$@"; }
# A Windows path of the build folder, as wine-run.sh shows it (drive B:).
windows_path() {
  local path=${1#"$build"}
  echo "B:${path//\//\\}"
}
for program in linked_mingw linked_msvc; do
  [[ -f $sdk/bin/$program.exe ]] || continue
  status=0
  run "$sdk/bin/$program.exe" || status=$?
  [[ $status == 41 ]] || fail "$program.exe ended with $status, not 41"
done

# The host from its own folder: another discovery holds the guard, so the
# call loads the sample module, takes the guard's name from DSCLANG.dll
# beside Discovery.dll, is refused and shows nothing, and the host reads an
# earlier discovery's choice with GetPrivateProfileStringA.
user=$(id -un)
"$source/scripts/wine-run.sh" "$prefix" "$build/bin/guard_holder.exe" DiscoveryGuard >"$work/guard.out" 2>&1 &
holder=$!  # wine-run.sh execs Wine, so this is the holder's own process
trap 'kill -9 $holder 2>/dev/null || true' EXIT
for _ in $(seq 100); do
  grep -q held "$work/guard.out" 2>/dev/null && break
  sleep 0.2
done
grep -q held "$work/guard.out" || fail "the guard holder did not take the guard: $(cat "$work/guard.out")"
settings=$prefix/drive_c/users/$user/.config/discovery/discovery.ini
mkdir -p "$(dirname "$settings")"
printf '[%s]\r\nLast Selected IP=198.18.0.9\r\n' "$user" >"$settings"
module=$(windows_path "$sdk/modules/sample-module.bin")
output=$(DISCOVERY_TRACE=stderr run "$work/host/host.exe" 127.0.0.1 "$module" "$(windows_path "$sdk/bin")" \
         2>"$work/host.err" | tr -d '\r')
expected="IsControllerCompatible(127.0.0.1) = 11
DoNetworkDiscoveryEx($module) = 0
refused: nothing was chosen; these keys, if any, are from an earlier discovery
Last Selected IP=198.18.0.9"
[[ $output == "$expected" ]] || fail "the host printed:
$output
instead of:
$expected
(its errors: $(cat "$work/host.err"))"
grep -q 'another discovery is running (its guard "DiscoveryGuard" is held)' "$work/host.err" ||
  fail "the refusal was not the guard's, which DSCLANG.dll beside Discovery.dll names (the module did not" \
       "load, or the language library was not found?): $(cat "$work/host.err")"
grep -qi 'Example Host Pending' "$settings" && fail "the host's own key stayed behind"
echo "windows sdk: $(basename "$zip") checked"
