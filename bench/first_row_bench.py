#!/usr/bin/python3
# SPDX-License-Identifier: Apache-2.0
"""How soon the first row follows the short pass (needs root; never run in
CI). In a lab of N printers (labsetup up bench N; IPv4 only, clean link),
R runs each of:

  scan     discovery scan --module sample-module.bin --json, SNMPv1: every
           line of its output and progress is stamped as it arrives; from
           the end of its short pass (the progress line "short pass ended")
           to the first "querying" line, to the first row and to the last.
  backend  cups-backend, SNMPv1 (its short pass starts at once): from its
           start to its first device line and to its last.

Times in milliseconds, median [min-max]. Writes bench/results/first_row.md.

usage: bench/first_row_bench.py [--size N] [--repeats R] [--build DIR]
"""
import argparse
import os
import selectors
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


def stamped(command):
    """Runs the command; its output and progress lines as (seconds since start, stream, line)."""
    start = time.monotonic()
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    selector = selectors.DefaultSelector()
    selector.register(process.stdout, selectors.EVENT_READ, "out")
    selector.register(process.stderr, selectors.EVENT_READ, "err")
    pending = {"out": b"", "err": b""}
    lines = []
    open_streams = 2
    while open_streams:
        for key, _ in selector.select():
            data = os.read(key.fileobj.fileno(), 65536)
            now = time.monotonic() - start
            if not data:
                selector.unregister(key.fileobj)
                open_streams -= 1
                continue
            pending[key.data] += data
            while b"\n" in pending[key.data]:
                line, pending[key.data] = pending[key.data].split(b"\n", 1)
                lines.append((now, key.data, line.decode(errors="replace")))
    process.wait()
    return lines


def first(lines, stream, text):
    return next((t for t, s, line in lines if s == stream and text in line), None)


def last(lines, stream, text):
    return next((t for t, s, line in reversed(lines) if s == stream and text in line), None)


def stats(values):
    ms = sorted(v * 1000 for v in values if v is not None)
    if not ms:
        return "-"
    return "%.0f [%.0f-%.0f]" % (statistics.median(ms), ms[0], ms[-1])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--size", type=int, default=250)
    parser.add_argument("--repeats", type=int, default=5)
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "default"))
    args = parser.parse_args()
    if os.getuid() != 0:
        sys.exit("first_row_bench: needs root (the device lab's network namespaces)")
    subprocess.run(["cmake", "--build", args.build, "-j", str(os.cpu_count()), "--target", "discovery", "cups-backend",
                    "devicelab", "labsetup", "sample_module", "DSCLANG", "DSCCIPHER"], check=True,
                   stdout=subprocess.DEVNULL)
    bin_dir = os.path.join(args.build, "bin")
    work = tempfile.mkdtemp(prefix="first-row-bench.")
    os.chmod(work, 0o755)
    state = os.path.join(work, "lab.state")
    devicelab = os.path.join(bin_dir, "devicelab")
    subprocess.run([os.path.join(bin_dir, "labsetup"), "up", "bench", str(args.size), state], check=True,
                   stdout=subprocess.DEVNULL)
    try:
        home = os.path.join(work, "home")
        for sub in (".config", "machine", "run"):
            os.makedirs(os.path.join(home, sub))
        os.chmod(os.path.join(home, "run"), 0o700)
        with open(os.path.join(home, "machine", "DiscoveryTimeout.ini"), "w") as f:
            f.write("[BroadcastTimeout]\nTimeoutValue=3\n")
        scan_env = ["HOME=" + home, "XDG_CONFIG_HOME=" + home + "/.config", "XDG_RUNTIME_DIR=" + home + "/run",
                    "DISCOVERY_MACHINE_DIR=" + home + "/machine", "MIBS="]
        settings = os.path.join(work, "backend.conf")
        with open(settings, "w") as f:
            f.write("[Backend]\nSNMPVersion=1\n")
        os.chmod(settings, 0o644)
        lab = [devicelab, "exec", state]
        scan = {"query": [], "first": [], "last": []}
        backend = {"first": [], "last": []}
        for _ in range(args.repeats):
            lines = stamped(lab + ["env", *scan_env, os.path.join(bin_dir, "discovery"), "scan", "--module",
                                   os.path.join(bin_dir, "sample-module.bin"), "--json"])
            ended = first(lines, "err", "short pass ended")
            for key, stream, text, pick in (("query", "err", "querying", first), ("first", "out", '"name"', first),
                                            ("last", "out", '"name"', last)):
                t = pick(lines, stream, text)
                scan[key].append(t - ended if t is not None and ended is not None else None)
            lines = stamped(lab + ["env", "-i", "PATH=/usr/bin:/bin", "DISCOVERY_CUPS_BACKEND_CONF=" + settings,
                                   os.path.join(bin_dir, "cups-backend")])
            backend["first"].append(first(lines, "out", "socket://"))
            backend["last"].append(last(lines, "out", "socket://"))
    finally:
        subprocess.run([devicelab, "down", state], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    commit = subprocess.run(["git", "-C", ROOT, "rev-parse", "--short", "HEAD"], stdout=subprocess.PIPE, text=True,
                            check=False).stdout.strip() or "-"
    rows = ["| scan | short pass end | %s | %s | %s |" % (stats(scan["query"]), stats(scan["first"]), stats(scan["last"])),
            "| backend | start | - | %s | %s |" % (stats(backend["first"]), stats(backend["last"]))]
    print("\n".join(rows), file=sys.stderr)
    with open(os.path.join(HERE, "results", "first_row.md"), "w") as out:
        out.write("# The first row after the short pass\n\n")
        out.write("Produced by `bench/first_row_bench.py --size %d --repeats %d` (tree %s) on %d cores (a machine "
                  "shared with other builds).\n\n" % (args.size, args.repeats, commit, os.cpu_count()))
        out.write("A lab of %d printers on a clean bridge (round trip about 0.2 ms), SNMPv1. scan: `discovery scan "
                  "--module sample-module.bin --json`, times from the end of its short pass (its progress line); "
                  "backend: `cups-backend`, times from its start (its short pass starts at once and lasts 3 s). "
                  "Milliseconds, median [min-max] of %d runs.\n\n" % (args.size, args.repeats))
        out.write("| tool | from | first query | first row | last row |\n|---|---|---|---|---|\n")
        out.write("\n".join(rows) + "\n")
        out.write("\nNotes:\n\n- scan: its short pass is followed by a full pass, whose answers its query thread takes "
                  "as they come; the first row waits for the device's identification GETs and for those of the "
                  "devices begun before it.\n- backend: with its short passes alone, it identifies each device as it "
                  "answers its pass, so its rows come during the pass; the run still ends when the pass does.\n")


if __name__ == "__main__":
    main()
