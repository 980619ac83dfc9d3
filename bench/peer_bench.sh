#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Builds what the benchmark needs and runs it: discovery scan, CUPS's snmp
# backend and onesixtyone side by side in device labs, on a plain, delayed,
# lossy or sprayed network (needs root). Merges its figures into
# bench/results/peers.json and draws peers.md and peers.png from it.
#
# usage: bench/peer_bench.sh [--sizes N...] [--repeats R] [--timeout S] [--build DIR]
#                            [--rtt MS] [--jitter MS] [--loss PCT] [--sprayer COUNT] [--k K]
#                            [--run-limit S] [--suite] [--render]
# (the defaults: --sizes 250 --repeats 5 --timeout 3 --run-limit 600 --build build/default;
#  --suite runs every condition that a target is set for; --render only redraws the table)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build=$root/build/default
args=("$@")
for ((i = 0; i < ${#args[@]}; ++i)); do
  [[ ${args[i]} == --build && $((i + 1)) -lt ${#args[@]} ]] && build=${args[i + 1]}
done
[[ $(id -u) -eq 0 ]] || { echo "peer_bench: needs root (the device lab's network namespaces)" >&2; exit 1; }
DISCOVERY_BENCH_DEPS=1 ./scripts/install-deps.sh
cmake --preset default -B "$build" >/dev/null
cmake --build "$build" -j "$(nproc)" --target discovery devicelab labsetup sample_module DSCLANG DSCCIPHER >/dev/null
exec /usr/bin/python3 bench/peer_bench.py --build "$build" --command "bench/peer_bench.sh $*" "$@"
