#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Installs the Debian packages that building, testing and the device lab need.
# Only what is missing is installed; the script is a no-op on a prepared machine.
# With package names as arguments it installs those (if missing) instead.
set -euo pipefail

if (($# > 0)); then
  packages=("$@")
else
  packages=(
    build-essential cmake ninja-build pkg-config git
    qt6-base-dev qt6-base-dev-tools libgl-dev
    libsnmp-dev snmpd snmp
    libsqlite3-dev libsimpleini-dev libpugixml-dev libsodium-dev libcups2-dev
    iproute2 procps psmisc nftables vde-switch vde-wirefilter
    libgtest-dev libgmock-dev
    clang libclang-rt-14-dev clang-format
    xvfb xauth
    groff-base doxygen
    cups cups-daemon cups-client
  )
  if [[ "${DISCOVERY_BENCH_DEPS:-0}" == 1 ]]; then
    packages+=(onesixtyone time python3-matplotlib)
  fi
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]} == 0)); then
  exit 0
fi

sudo=""
if [[ $(id -u) -ne 0 ]]; then
  if command -v sudo >/dev/null 2>&1; then sudo="sudo"; else
    echo "install-deps: these packages are missing and this user cannot install them: ${missing[*]}" >&2
    exit 1
  fi
fi
echo "install-deps: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
# Other builds on the machine may hold the package lock: wait for it.
$sudo apt-get -o DPkg::Lock::Timeout=900 update -qq
$sudo apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends "${missing[@]}"
