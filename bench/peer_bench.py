#!/usr/bin/python3
"""Side-by-side benchmark of `discovery scan` and the peers a user would pick
instead, in the device lab (needs root; run through bench/peer_bench.sh).

For each lab size N (default 10, 50, 250) one lab of N printers is built
(labsetup up bench N: IPv4 only, SNMPv1 community "public", SNMPv3 user
shaaes, hrDeviceDescr.1 and ppmPortServiceNameOrURI.1.1 set), and in it, each
repeated R times, one after the other:

  ours v1      discovery scan --module sample-module.bin, SNMP version 1
  ours v3      the same host with SNMP version 3 and an ID file of user shaaes
  cups snmp    CUPS's snmp backend, standalone, CUPS_SERVERROOT with
               "Address 255.255.255.255" and "Community public"
  onesixtyone  a unicast sweep of 198.18.0.0/24 with community "public"

Every output line is stamped when it arrives; a tool's time to the first and
to the last device is the time from its start to the first line naming a
device of the lab and to the line naming the last new one. CPU time (user +
system) and peak resident memory come from GNU time around the tool itself.
Completeness is the number of distinct lab devices a run reported, of N.

Our bound: the short pass that always comes first (3 s) plus one request
round trip per identification GET, N x GETs per device x the median GET
time, measured by `labsetup rtt` with our SNMP stack in the same lab.
"""
import argparse
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
LAB = os.path.join(ROOT, "tests", "lab", "lab.sh")
SHORT_PASS = 3.0
CUPS_BACKENDS = ["/usr/lib/cups/backend-available/snmp", "/usr/lib/cups/backend/snmp"]
DEVICE_ADDRESS = re.compile(r"\b198\.18\.0\.(\d+)\b")


def lab(env, *args, **kwargs):
    return subprocess.run([LAB, *args], env=env, check=True, **kwargs)


def lab_addresses(n):
    return ["198.18.0.%d" % (i + 2) for i in range(n)]


def parse_time(path):
    """User + system seconds and peak resident MB from GNU time's -v output."""
    fields = {}
    with open(path) as f:
        for line in f:
            key, _, value = line.strip().rpartition(": ")
            fields[key] = value
    cpu = float(fields["User time (seconds)"]) + float(fields["System time (seconds)"])
    return cpu, int(fields["Maximum resident set size (kbytes)"]) / 1024.0


def timed_run(env, work, command, key_of_line, n):
    """Runs command in the lab workstation; returns first/last device times,
    devices reported, CPU seconds, peak MB and the exit code."""
    time_file = os.path.join(work, "time.txt")
    argv = [LAB, "exec", "/usr/bin/time", "-v", "-o", time_file, *command]
    seen = {}
    start = time.monotonic()
    with subprocess.Popen(argv, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL) as process:
        for raw in process.stdout:
            now = time.monotonic() - start
            key = key_of_line(raw.decode("utf-8", "replace"))
            if key is not None and key not in seen:
                seen[key] = now
        code = process.wait()
    wall = time.monotonic() - start
    cpu, peak = parse_time(time_file)
    times = sorted(seen.values())
    return {
        "first": times[0] if times else None,
        "last": times[-1] if times else None,
        "reported": len(seen),
        "cpu": cpu,
        "peak_mb": peak,
        "wall": wall,
        "exit": code,
    }


def json_name(line):
    match = re.search(r'"name":"Lab device (\d+)"', line)
    return int(match.group(1)) if match else None


def address_key(n):
    def key(line):
        match = DEVICE_ADDRESS.search(line)
        if not match:
            return None
        index = int(match.group(1)) - 2
        return index if 0 <= index < n else None
    return key


def summary(values):
    values = [v for v in values if v is not None]
    if not values:
        return None
    return {"median": statistics.median(values), "min": min(values), "max": max(values)}


def make_home(root, timeout):
    for sub in (".config", "machine", "run"):
        os.makedirs(os.path.join(root, sub), exist_ok=True)
    os.chmod(os.path.join(root, "run"), 0o700)
    with open(os.path.join(root, "machine", "DiscoveryTimeout.ini"), "w") as f:
        f.write("[BroadcastTimeout]\nTimeoutValue=%d\n" % timeout)
    return ["HOME=" + root, "XDG_CONFIG_HOME=" + root + "/.config", "XDG_RUNTIME_DIR=" + root + "/run",
            "DISCOVERY_MACHINE_DIR=" + root + "/machine", "MIBS="]


def bench_size(n, args, bin_dir, work, cups_backend):
    env = dict(os.environ, DEVICELAB=os.path.join(bin_dir, "devicelab"), LAB_STATE=os.path.join(work, "lab%d.state" % n))
    module = os.path.join(bin_dir, "sample-module.bin")
    discovery = os.path.join(bin_dir, "discovery")
    labsetup = os.path.join(bin_dir, "labsetup")
    print("N=%d: building the lab" % n, file=sys.stderr, flush=True)
    subprocess.run([labsetup, "up", "bench", str(n), env["LAB_STATE"]], env=env, check=True, stdout=subprocess.DEVNULL)
    try:
        homes = {1: make_home(os.path.join(work, "home%d-v1" % n), args.timeout),
                 3: make_home(os.path.join(work, "home%d-v3" % n), args.timeout)}
        lab(env, "exec", "env", *homes[3], labsetup, "v3-host", "--module", module, "--version", "3",
            stdout=subprocess.DEVNULL)
        sample = lab_addresses(min(n, 50))
        rtt = {}
        for version in (1, 3):
            out = lab(env, "exec", "env", *homes[version], labsetup, "rtt", "--module", module, "--version",
                      str(version), *sample, stdout=subprocess.PIPE, text=True).stdout.split()
            rtt[version] = {"gets": int(out[1]), "get_ms": float(out[3])}

        cups_conf = os.path.join(work, "cups")
        os.makedirs(cups_conf, exist_ok=True)
        with open(os.path.join(cups_conf, "snmp.conf"), "w") as f:
            f.write("Address 255.255.255.255\nCommunity public\n")

        tools = {
            "ours v1": (["env", *homes[1], discovery, "scan", "--module", module, "--json"], json_name),
            "ours v3": (["env", *homes[3], discovery, "scan", "--module", module, "--json"], json_name),
            "cups snmp": (["env", "CUPS_SERVERROOT=" + cups_conf, "stdbuf", "-oL", cups_backend], address_key(n)),
            "onesixtyone": (["stdbuf", "-oL", "onesixtyone", "198.18.0.0/24", "public"], address_key(n)),
        }
        runs = {name: [] for name in tools}
        for r in range(args.repeats):
            for name, (command, key) in tools.items():
                result = timed_run(env, work, command, key, n)
                runs[name].append(result)
                print("N=%d run %d %-11s reported %3d/%d last %s s" %
                      (n, r + 1, name, result["reported"], n,
                       "-" if result["last"] is None else "%.2f" % result["last"]), file=sys.stderr, flush=True)
    finally:
        lab(env, "down", stdout=subprocess.DEVNULL)
    bound = {v: SHORT_PASS + n * rtt[v]["gets"] * rtt[v]["get_ms"] / 1000.0 for v in (1, 3)}
    return {"n": n, "rtt": rtt, "bound": bound, "runs": runs,
            "summary": {name: {k: summary([run[k] for run in rs]) for k in ("first", "last", "cpu", "peak_mb",
                                                                            "reported")}
                        for name, rs in runs.items()}}


def fmt(s, digits=2):
    if s is None:
        return "-"
    return "%.*f [%.*f-%.*f]" % (digits, s["median"], digits, s["min"], digits, s["max"])


def write_table(results, path, command, args):
    lines = ["# Discovery in the device lab: ours and the peers", "",
             "Produced by `%s` (%d runs per tool and size, full broadcast passes of %d s)." %
             (command, args.repeats, args.timeout), "",
             "Times in seconds from the start of the tool to the first and to the last device it "
             "reported; median [min-max] over the runs. CPU = user + system seconds of the process; "
             "peak = maximum resident memory. Reported = distinct lab devices a run reported (median "
             "[min-max]), of N. Bound = our design's lower bound for the last device: the 3 s short "
             "pass plus N x GETs per device x the median GET time measured in the same lab. "
             "Ratios matter, not absolute times.", "",
             "| N | tool | reported of N | first device | last device | last / our bound | CPU s | peak MB |",
             "|---|---|---|---|---|---|---|---|"]
    for res in results:
        n = res["n"]
        for name, s in res["summary"].items():
            version = 3 if name == "ours v3" else 1
            ratio = "-"
            if s["last"] is not None:
                ratio = "%.2f" % (s["last"]["median"] / res["bound"][version])
            rep = s["reported"]
            lines.append("| %d | %s | %s | %s | %s | %s | %s | %s |" % (
                n, name, "%d [%d-%d] of %d" % (rep["median"], rep["min"], rep["max"], n), fmt(s["first"]),
                fmt(s["last"]), ratio, fmt(s["cpu"], 3), fmt(s["peak_mb"], 1)))
        lines.append("| %d | *our bound v1 / v3* | | %.2f / %.2f | %.2f / %.2f | 1.00 | | |" % (
            n, SHORT_PASS, SHORT_PASS, res["bound"][1], res["bound"][3]))
    lines += ["", "Median GET time (ms) and GETs per identification, measured with our SNMP stack:", "",
              "| N | v1 GET ms | v3 GET ms | GETs per device |", "|---|---|---|---|"]
    for res in results:
        lines.append("| %d | %.3f | %.3f | %d |" % (res["n"], res["rtt"][1]["get_ms"], res["rtt"][3]["get_ms"],
                                                  res["rtt"][1]["gets"]))
    lines += ["", "Notes:", "",
              "- ours: `discovery scan --module sample-module.bin` (the sample module's host, devices "
              "identified one after the other as the discovery dialog does); a run goes on after the "
              "last device until its IPv4 and IPv6 passes have ended, so its CPU and memory cover the "
              "whole run.",
              "- cups snmp: CUPS's snmp backend run standalone (`CUPS_SERVERROOT` with `Address "
              "255.255.255.255`, `Community public`); it lists an agent only when it answers "
              "hrDeviceDescr.1 and ppmPortServiceNameOrURI.1.1, which every lab device does.",
              "- onesixtyone: `onesixtyone 198.18.0.0/24 public`, its default 10 ms between requests; it "
              "only finds agents, it identifies nothing.",
              "- Both peers use SNMPv1 over IPv4 only; so do the lab devices (no IPv6 addresses), so "
              "every tool faces the same N agents.",
              "- cups snmp ends after a fixed wait of about 2 s whatever N is, and lists what it "
              "identified by then: its times are those of an incomplete list when it reports fewer "
              "than N.",
              "- ours v3: every identification GET is a new SNMPv3 session (one engine discovery "
              "exchange and the GET); a password's master key is derived once per run, not once per GET.",
              "- CPU times have GNU time's resolution of 10 ms.",
              "", "Plot: [peers.png](peers.png). Raw runs: [peers.json](peers.json).", ""]
    with open(path, "w") as f:
        f.write("\n".join(lines))


def write_plot(results, path):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    names = list(results[0]["summary"].keys())
    colours = {"ours v1": "#1f77b4", "ours v3": "#6baed6", "cups snmp": "#d62728", "onesixtyone": "#2ca02c"}
    fig, axes = plt.subplots(1, 3, figsize=(15, 4.8))
    width = 0.8 / len(names)
    for panel, (key, title, unit) in enumerate([("last", "Time to the last device", "s"),
                                                ("cpu", "CPU time (user + system)", "s"),
                                                ("peak_mb", "Peak resident memory", "MB")]):
        ax = axes[panel]
        for i, name in enumerate(names):
            xs, ys, lo, hi = [], [], [], []
            for j, res in enumerate(results):
                s = res["summary"][name][key]
                if s is None:
                    continue
                xs.append(j + (i - (len(names) - 1) / 2) * width)
                ys.append(s["median"])
                lo.append(s["median"] - s["min"])
                hi.append(s["max"] - s["median"])
            ax.bar(xs, ys, width, yerr=[lo, hi], capsize=3, label=name, color=colours.get(name))
        if key == "last":
            for j, res in enumerate(results):
                for version, style in ((1, "-"), (3, "--")):
                    ax.hlines(res["bound"][version], j - 0.45, j + 0.45, colors="black", linestyles=style,
                              label=("our bound v%d" % version) if j == 0 else None)
        ax.set_xticks(range(len(results)))
        ax.set_xticklabels(["N = %d" % res["n"] for res in results])
        ax.set_title(title)
        ax.set_ylabel(unit)
        ax.grid(axis="y", alpha=0.3)
    axes[0].legend(fontsize=8)
    fig.suptitle("Device lab: discovery scan vs CUPS snmp backend vs onesixtyone (median, min-max)")
    fig.tight_layout()
    fig.savefig(path, dpi=100)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "default"))
    parser.add_argument("--sizes", type=int, nargs="+", default=[10, 50, 250])
    parser.add_argument("--repeats", type=int, default=5)
    parser.add_argument("--timeout", type=int, default=3, help="full broadcast pass, seconds")
    parser.add_argument("--out", default=os.path.join(HERE, "results"))
    parser.add_argument("--command", default="bench/peer_bench.sh", help="the command named in the table")
    parser.add_argument("--render", metavar="JSON", help="only write the table and plot of an earlier run's peers.json")
    args = parser.parse_args()
    if args.render:
        with open(args.render) as f:
            results = json.load(f)
        for res in results:  # JSON keys are texts
            res["bound"] = {int(k): v for k, v in res["bound"].items()}
            res["rtt"] = {int(k): v for k, v in res["rtt"].items()}
        write_table(results, os.path.join(args.out, "peers.md"), args.command, args)
        write_plot(results, os.path.join(args.out, "peers.png"))
        return
    if os.geteuid() != 0:
        sys.exit("peer_bench: needs root (the device lab's network namespaces)")
    bin_dir = os.path.join(args.build, "bin")
    cups_backend = next((p for p in CUPS_BACKENDS if os.access(p, os.X_OK)), None)
    missing = [p for p in (os.path.join(bin_dir, "discovery"), os.path.join(bin_dir, "labsetup"),
                           os.path.join(bin_dir, "devicelab"), "/usr/bin/time") if not os.access(p, os.X_OK)]
    if cups_backend is None:
        missing.append("CUPS's snmp backend (Debian package cups)")
    if shutil.which("onesixtyone") is None:
        missing.append("onesixtyone")
    if missing:
        sys.exit("peer_bench: missing " + ", ".join(missing))
    os.makedirs(args.out, exist_ok=True)
    work = tempfile.mkdtemp(prefix="peer-bench.")
    try:
        results = [bench_size(n, args, bin_dir, work, cups_backend) for n in args.sizes]
    finally:
        shutil.rmtree(work, ignore_errors=True)
    with open(os.path.join(args.out, "peers.json"), "w") as f:
        json.dump(results, f, indent=1)
    write_table(results, os.path.join(args.out, "peers.md"), args.command, args)
    write_plot(results, os.path.join(args.out, "peers.png"))
    print(open(os.path.join(args.out, "peers.md")).read())


if __name__ == "__main__":
    main()
