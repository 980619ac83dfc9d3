#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Builds, for x86_64-w64-mingw32, the libraries that Debian ships for Linux
# only: OpenSSL (DLLs, for Net-SNMP's USM crypto), Net-SNMP's library (UDP and
# UDP/IPv6 transports), libsodium, pugixml and GoogleTest. Every one comes from
# Debian's own source package (`apt-get source`, Debian's patches applied);
# nothing is fetched from anywhere else. SimpleIni is header-only and is taken
# from libsimpleini-dev as on Linux.
#
# The result is a prefix (include/, lib/, bin/) in a cache keyed by the source
# versions, the cross compiler's version and this script, so a second run only
# checks the key:
#   ${DISCOVERY_WINDOWS_DEPS_CACHE:-build/windows-deps}/<key>/
# and `current` beside it points at the newest complete prefix, which the
# windows preset uses. The script prints the prefix on its last line.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cache=${DISCOVERY_WINDOWS_DEPS_CACHE:-$root/build/windows-deps}
host=x86_64-w64-mingw32
jobs=${DISCOVERY_JOBS:-$(nproc)}
sources=(openssl net-snmp libsodium pugixml googletest)

log() { echo "build-windows-deps: $*" >&2; }

"$root/scripts/install-deps.sh" g++-mingw-w64-x86-64-posix mingw-w64-tools dpkg-dev \
  autoconf automake libtool cmake ninja-build libsimpleini-dev

as_root() {
  if [[ $(id -u) -eq 0 ]]; then "$@"; else sudo "$@"; fi
}

# `apt-get source` needs a deb-src entry. Add one for the archives the machine
# already uses (same addresses, suites and components), never another one.
ensure_deb_src() {
  local lists=(/etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources)
  if grep -Eqs '^(deb-src[[:space:]]|Types:.*deb-src)' "${lists[@]}"; then
    return
  fi
  log "adding deb-src entries for the archives in use"
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [[ -f $f && $f != *discovery-deb-src* ]] || continue
    sed 's/^Types:[[:space:]]*deb[[:space:]]*$/Types: deb-src/' "$f"
    echo
  done | as_root tee /etc/apt/sources.list.d/discovery-deb-src.sources >/dev/null
  cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
    sed -n 's/^deb[[:space:]]/deb-src /p' | as_root tee /etc/apt/sources.list.d/discovery-deb-src.list >/dev/null
  as_root apt-get -o DPkg::Lock::Timeout=900 update -qq
}

# The .dsc names of the source packages apt would fetch: package_version.dsc.
source_dscs() {
  (cd "$(mktemp -d)" && apt-get source --print-uris -qq "${sources[@]}" |
    awk '$2 ~ /\.dsc$/ {print $2}')
}

ensure_deb_src
mapfile -t dscs < <(source_dscs)
if ((${#dscs[@]} != ${#sources[@]})); then
  log "apt knows the sources of only ${#dscs[@]} of ${#sources[@]} packages: ${dscs[*]}"
  exit 1
fi
compiler=$($host-g++-posix --version | head -1)
key=$( (printf '%s\n' "${dscs[@]}" "$compiler"; dpkg-query -W -f '${Version}' libsimpleini-dev; cat "$0") | sha256sum | cut -c1-16)
prefix=$cache/$key

mkdir -p "$cache"
exec 9>"$cache/.lock"
flock 9
if [[ -f $prefix/.complete ]]; then
  ln -sfn "$key" "$cache/current"
  log "cached: $prefix"
  echo "$prefix"
  exit 0
fi

log "building ${dscs[*]} for $host into $prefix"
# The prefix is built in place (the libraries' own files name it) and marked
# complete last, so an interrupted build is redone from the start.
work=$cache/work-$key
stage=$prefix
rm -rf "$work" "$stage"
mkdir -p "$work" "$stage"
(cd "$work" && apt-get source -qq --download-only "${sources[@]}" >/dev/null 2>&1)
for dsc in "${dscs[@]}"; do
  (cd "$work" && dpkg-source -x -q "$dsc" >/dev/null 2>&1)
done
srcdir() { find "$work" -mindepth 1 -maxdepth 1 -type d -name "$1-*" | head -1; }

export CC=$host-gcc-posix CXX=$host-g++-posix

build_openssl() {
  cd "$(srcdir openssl)"
  # mingw64 Configure adds the cross prefix itself: CC is gcc-posix.
  CC=gcc-posix CXX=g++-posix ./Configure mingw64 --cross-compile-prefix=$host- shared no-tests \
    --prefix="$stage" --libdir=lib --openssldir="$stage/ssl"
  make -j"$jobs" build_libs
  make install_dev
  # Only the import libraries stay: a static libcrypto would need ws2_32 and
  # crypt32 at every link, which Net-SNMP's configure check does not pass.
  rm -f "$stage/lib/libcrypto.a" "$stage/lib/libssl.a"
}

# The Callback transport stays: the library's session header includes it.
build_netsnmp() {
  cd "$(srcdir net-snmp)"
  ./configure --host=$host --prefix="$stage" --with-defaults \
    --disable-agent --disable-applications --disable-manuals --disable-scripts --disable-mibs \
    --disable-embedded-perl --without-perl-modules --disable-perl-cc-checks \
    --without-rpm --without-pcre --without-elf --with-mib-modules= \
    --enable-ipv6 --with-transports="UDP UDPIPv6" --with-out-transports="TCP TCPIPv6 Unix Alias" \
    --with-security-modules=usm --with-openssl="$stage" \
    OPENSSL_CFLAGS="-I$stage/include" OPENSSL_LIBS="-L$stage/lib -lssl -lcrypto -lws2_32" \
    LIBS="-lws2_32 -liphlpapi" --disable-shared --enable-static
  make -j"$jobs" -C snmplib
  make installheaders
  make -C snmplib installlibs
}

build_sodium() {
  cd "$(srcdir libsodium)"
  autoreconf -fi
  ./configure --host=$host --prefix="$stage" --disable-shared --enable-static --disable-dependency-tracking
  make -j"$jobs"
  make install
}

build_cmake_project() {
  cmake -S "$(srcdir "$1")" -B "$work/build-$1" -G Ninja -DCMAKE_SYSTEM_NAME=Windows \
    -DCMAKE_C_COMPILER="$CC" -DCMAKE_CXX_COMPILER="$CXX" -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_INSTALL_PREFIX="$stage" "${@:2}"
  cmake --build "$work/build-$1" -j "$jobs"
  cmake --install "$work/build-$1"
}

step() {
  local name=$1
  shift
  local started=$SECONDS
  if ! ("$@") >"$work/$name.log" 2>&1; then
    log "$name failed; the last lines of $work/$name.log:"
    tail -30 "$work/$name.log" >&2
    exit 1
  fi
  log "$name: $((SECONDS - started)) s"
}

step openssl build_openssl
step net-snmp build_netsnmp
step libsodium build_sodium
step pugixml build_cmake_project pugixml
step googletest build_cmake_project googletest

mkdir -p "$stage/include/simpleini"
cp /usr/include/SimpleIni.h "$stage/include/simpleini/"
printf '%s\n' "${dscs[@]}" "$(dpkg-query -W -f '${Package} ${Version}' libsimpleini-dev)" "$compiler" >"$stage/VERSIONS"
touch "$stage/.complete"
rm -rf "$work"
ln -sfn "$key" "$cache/current"
log "done: $prefix"
echo "$prefix"
