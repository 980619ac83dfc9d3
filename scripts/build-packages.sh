#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Builds the Debian packages from a clean copy of this tree in one command:
# installs the packaging tools and the build dependencies of debian/control
# (only what is missing), builds every package and checks them with lintian.
#   scripts/build-packages.sh [OUTPUT_DIR]      (default: build/packages)
# Install them with `apt-get install ./OUTPUT_DIR/*.deb`; the debug symbol
# packages (*-dbgsym) are put apart, in OUTPUT_DIR/debug.
# DEB_BUILD_OPTIONS is passed on; it defaults to "nocheck" (the tests run on
# the ordinary build). Set it to "" to run the tests in the package build too.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD
output=$(realpath -m "${1:-build/packages}")

./scripts/install-deps.sh dpkg-dev debhelper fakeroot lintian
# The build dependencies debian/control names that are not installed yet.
# shellcheck disable=SC2046
unmet=$(dpkg-checkbuilddeps 2>&1 | sed -n 's/.*Unmet build dependencies: //p' | sed 's/([^)]*)//g; s/|[^ ]*//g') || true
if [[ -n $unmet ]]; then
  # shellcheck disable=SC2086
  ./scripts/install-deps.sh $unmet
fi

# A clean tree: the files git knows (or, outside git, everything but builds).
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
version=$(dpkg-parsechangelog -S Version)
tree=$work/discovery-$version
mkdir -p "$tree"
if git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git -C "$source_dir" ls-files -z --cached --others --exclude-standard |
    (cd "$source_dir" && xargs -0 tar --no-recursion -cf - --ignore-failed-read 2>/dev/null) | tar -xf - -C "$tree"
else
  tar -C "$source_dir" --exclude=./build --exclude='./build-*' -cf - . | tar -xf - -C "$tree"
fi

export DEB_BUILD_OPTIONS=${DEB_BUILD_OPTIONS-nocheck}
case " $DEB_BUILD_OPTIONS " in *" parallel="*) ;; *) DEB_BUILD_OPTIONS="$DEB_BUILD_OPTIONS parallel=$(nproc)" ;; esac
echo "build-packages: dpkg-buildpackage (DEB_BUILD_OPTIONS=$DEB_BUILD_OPTIONS)" >&2
(cd "$tree" && dpkg-buildpackage -us -uc -b)

mkdir -p "$output"
rm -f "$output"/*.deb "$output"/*.ddeb "$output"/*.changes "$output"/*.buildinfo "$output"/debug/*.deb "$output"/debug/*.ddeb
find "$work" -maxdepth 1 -type f \( -name '*.deb' -o -name '*.ddeb' -o -name '*.changes' -o -name '*.buildinfo' \) \
  -exec mv {} "$output"/ \;
echo "build-packages: lintian" >&2
lintian --info --display-info --tag-display-limit 0 --fail-on error "$output"/*.changes
# Debug symbols apart, so that `apt-get install OUTPUT_DIR/*.deb` installs
# the four packages a machine uses (lintian reads them beside the .changes).
mkdir -p "$output/debug"
find "$output" -maxdepth 1 \( -name '*-dbgsym_*.deb' -o -name '*-dbgsym_*.ddeb' \) -exec mv {} "$output/debug/" \;
ls -l "$output" "$output/debug"
