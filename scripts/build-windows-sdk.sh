#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# The SDK for Windows host developers: one zip with Discovery.dll, its
# companion DLLs (language, cipher and SNMPv3 support libraries, and the DLLs
# they import), discovery.exe, the help pages, the header, an import library for mingw-w64 and
# one for MSVC's linker (made from the module-definition file with dlltool),
# the sample module, the example host and the README (docs/windows-sdk.md).
#   usage: build-windows-sdk.sh [--no-build] [OUTPUT.zip]
# Builds the windows preset first (build/windows; the dependencies from
# scripts/build-windows-deps.sh), unless --no-build: then it packs what
# DISCOVERY_WINDOWS_BUILD_DIR (default build/windows) holds. Default output:
# build/windows-sdk/Discovery-SDK-<version>-win64.zip. Prints the zip's path.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD
build=yes
if [[ ${1:-} == --no-build ]]; then
  build=no
  shift
fi
build_dir=${DISCOVERY_WINDOWS_BUILD_DIR:-$source_dir/build/windows}
triplet=x86_64-w64-mingw32

if [[ $build == yes ]]; then
  ./scripts/install-deps.sh g++-mingw-w64-x86-64-posix mingw-w64-tools binutils-mingw-w64-x86-64 zip >&2
  prefix=$(./scripts/build-windows-deps.sh | tail -1)
  cmake --preset windows -DDISCOVERY_WINDOWS_DEPS="$prefix" >/dev/null
  cmake --build --preset windows -j "$(nproc)" >&2
fi
bin=$build_dir/bin
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")
output=${1:-$source_dir/build/windows-sdk/Discovery-SDK-$version-win64.zip}
programs=(Discovery.dll DSCLANG.dll DSCCIPHER.dll DSCSNMPV3.dll discovery.exe)
for needed in "${programs[@]/#/$bin/}" "$build_dir/archive/libDiscovery.dll.a" "$build_dir/exports/Discovery.def" \
              "$bin/DiscoveryHelp/index.html"; do
  [[ -e $needed ]] || { echo "build-windows-sdk: $needed is missing: build the windows preset first" >&2; exit 1; }
done

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
sdk=$stage/Discovery-SDK-$version-win64
mkdir -p "$sdk/bin" "$sdk/include" "$sdk/lib" "$sdk/modules" "$sdk/examples"

# The product, the companions it loads by name and the tool.
for file in "${programs[@]}"; do cp "$bin/$file" "$sdk/bin/"; done
cp -r "$bin/DiscoveryHelp" "$sdk/bin/"
# Every DLL they import that is not the system's lies beside them in the
# build (OpenSSL's), until no file of bin/ imports one more.
added=yes
while [[ $added == yes ]]; do
  added=no
  for file in "$sdk"/bin/*.dll "$sdk"/bin/*.exe; do
    [[ -f $file ]] || continue
    while read -r import; do
      if [[ -f $bin/$import && ! -f $sdk/bin/$import ]]; then
        cp "$bin/$import" "$sdk/bin/"
        added=yes
      fi
    done < <($triplet-objdump -p "$file" | sed -n 's/^\s*DLL Name: //p')
  done
done

# Without the build's debugging information, which hosts do not load.
for file in "$sdk"/bin/*.dll "$sdk"/bin/*.exe; do
  if [[ -f $file ]]; then $triplet-strip --strip-debug "$file"; fi
done

cp "$source_dir/exports/discovery.h" "$sdk/include/"
cp "$build_dir/exports/Discovery.def" "$build_dir/archive/libDiscovery.dll.a" "$sdk/lib/"
# MSVC's linker takes an import library in the short-import format that
# dlltool writes for the same names.
$triplet-dlltool --input-def "$sdk/lib/Discovery.def" --dllname Discovery.dll --machine i386:x86-64 \
  --output-lib "$sdk/lib/Discovery.lib"

# The sample module: its binary form from the Windows build's tool, else from
# the Linux build's (the file format is the same on both systems).
cp "$source_dir/resources/modules/sample-module.xml" "$sdk/modules/"
if [[ -f $bin/sample-module.bin ]]; then
  cp "$bin/sample-module.bin" "$sdk/modules/"
elif [[ -x $source_dir/build/default/bin/discovery ]]; then
  MIBS= "$source_dir/build/default/bin/discovery" module compile "$sdk/modules/sample-module.xml" \
    "$sdk/modules/sample-module.bin" >/dev/null
else
  echo "build-windows-sdk: no tool to compile the sample module (build the windows or the default preset)" >&2
  exit 1
fi

mkdir -p "$sdk/examples/host"
cp "$source_dir/examples/host/host_windows.c" "$source_dir/examples/host/CMakeLists.txt" "$sdk/examples/host/"
cp "$source_dir/docs/windows-sdk.md" "$sdk/README.md"

mkdir -p "$(dirname "$output")"
rm -f "$output"
(cd "$stage" && zip -qr -X "$output" "$(basename "$sdk")")
echo "$output"
