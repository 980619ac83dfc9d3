#!/usr/bin/python3
# SPDX-License-Identifier: Apache-2.0
"""Side-by-side benchmark of `discovery scan` and the peers a user would pick
instead, in the device lab under network conditions (needs root; run through
bench/peer_bench.sh).

For each lab size N one lab of N printers is built (labsetup up bench N:
IPv4 only, SNMPv1 community "public", SNMPv3 user shaaes, hrDeviceDescr.1 and
ppmPortServiceNameOrURI.1.1 set), the condition is put on the workstation's
link (lab.sh link: delay and jitter through wirefilter, loss through nftables
on the workstation's interface, both ways), and in it, each repeated R times,
one after the other:

  ours v1      discovery scan --module sample-module.bin, SNMP version 1
  ours v3      the same host with SNMP version 3 and an ID file of user shaaes
  cups snmp    CUPS's snmp backend, standalone, CUPS_SERVERROOT with
               "Address 255.255.255.255" and "Community public"
  onesixtyone  a unicast sweep of 198.18.0.0/24 with community "public"

Every output line is stamped when it arrives; a tool's time to the first and
to the last device is the time from its start to the first line naming a
device of the lab and to the line naming the last new one. CPU time (user +
system) and peak resident memory come from GNU time around the tool itself.
Completeness is the number of distinct lab devices a run reported, of N, and
for ours the number reported with their name, model and location. Each run
also counts the workstation's new UDP receive-buffer errors (nstat): answers
that a socket dropped because they arrived faster than it was read.

The round trip is measured before any loss is set, by `labsetup rtt` with
our SNMP stack (one GET, median), over the delayed link when there is one.
Our bound in a plain lab: the short pass that always comes first (3 s) plus
one round trip per identification GET, N x GETs per device x the GET time.
Targets on a delayed link: the last device within 3 s + 10 round trips
(SNMPv1) or 3 s + 15 round trips (SNMPv3); with loss: every device listed
with its texts (5 %), at least N - 1 (20 %); with a sprayer of S silent
addresses: the real agents within 3 s + 10 round trips and the run within
its passes (a run without the sprayer, measured first) plus ceil(S / K)
request time-outs, K the engine's identifications in flight (--k).

Every run is bounded (--run-limit seconds; the tool is stopped after that and
the run counted as cut). Results of each (condition, N) replace earlier ones
of the same pair in peers.json; peers.md and peers.png are drawn from it.
"""
import argparse
import json
import math
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
LAB = os.path.join(ROOT, "tests", "lab", "lab.sh")
SHORT_PASS = 3.0
CUPS_BACKENDS = ["/usr/lib/cups/backend-available/snmp", "/usr/lib/cups/backend/snmp"]
DEVICE_ADDRESS = re.compile(r"\b198\.18\.0\.(\d+)\b")
# The progress line of a pass: "... pass started" (or the older "... pass (found ...)").
PASS_LINE = re.compile(r"discovery scan: \S+ SNMPv\d \w+ pass( \(| started)")
TOOLS = ["ours v1", "ours v3", "cups snmp", "onesixtyone"]
LAB_LOCATION = "Lab room"
LAB_MODEL = "Arc Laser 28"

# The conditions the targets are set for (see the module comment), with their sizes and runs.
SUITE = [
    ({}, 250, 5),
    ({"rtt": 20}, 250, 3),
    ({"rtt": 100}, 50, 3),
    ({"loss": 5}, 250, 5),
    ({"loss": 20}, 250, 3),
    ({"sprayer": 500}, 10, 3),
]


def condition_of(rtt=0.0, jitter=0.0, loss=0.0, sprayer=0):
    return {"rtt": float(rtt), "jitter": float(jitter), "loss": float(loss), "sprayer": int(sprayer)}


def label(c):
    parts = []
    if c["rtt"]:
        parts.append("rtt %g ms" % c["rtt"])
    if c["jitter"]:
        parts.append("jitter %g ms" % c["jitter"])
    if c["loss"]:
        parts.append("loss %g %% each way" % c["loss"])
    if c["sprayer"]:
        parts.append("sprayer %d" % c["sprayer"])
    return ", ".join(parts) or "plain"


def link_args(c, with_loss):
    args = []
    if c["rtt"]:
        args += ["--rtt", "%g" % c["rtt"]]
    if c["jitter"]:
        args += ["--jitter", "%g" % c["jitter"]]
    if with_loss and c["loss"]:
        args += ["--loss", "%g" % c["loss"]]
    return args


def lab(env, *args, **kwargs):
    return subprocess.run([LAB, *args], env=env, check=True, **kwargs)


def lab_addresses(n):
    return ["198.18.0.%d" % (i + 2) for i in range(n)]


def parse_time(path):
    """User + system seconds and peak resident MB from GNU time's -v output."""
    fields = {}
    try:
        with open(path) as f:
            for line in f:
                key, _, value = line.strip().rpartition(": ")
                fields[key] = value
        cpu = float(fields["User time (seconds)"]) + float(fields["System time (seconds)"])
        return cpu, int(fields["Maximum resident set size (kbytes)"]) / 1024.0
    except (OSError, KeyError, ValueError):
        return None, None  # the run was cut before GNU time wrote its report


def rcvbuf_errors(env):
    """The workstation's UDP receive-buffer error counters (IPv4 + IPv6), absolute."""
    out = lab(env, "exec", "nstat", "-asz", "UdpRcvbufErrors", "Udp6RcvbufErrors", stdout=subprocess.PIPE,
              text=True).stdout
    return sum(int(line.split()[1]) for line in out.splitlines() if line.split()[:1] and
               line.split()[0] in ("UdpRcvbufErrors", "Udp6RcvbufErrors"))


def timed_run(env, work, command, key_of_line, limit, passes=False):
    """Runs command in the lab workstation for at most `limit` seconds;
    returns first/last device times, devices reported (and with texts), CPU
    seconds, peak MB, wall time, receive-buffer errors and the exit code.
    `passes`: the tool reports its broadcast passes on stderr (ours); the
    start of the first one is kept, and the last device's time after it."""
    time_file = os.path.join(work, "time.txt")
    if os.path.exists(time_file):
        os.remove(time_file)
    argv = [LAB, "exec", "/usr/bin/time", "-v", "-o", time_file, *command]
    seen, complete = {}, set()
    pass_start = None
    errors_before = rcvbuf_errors(env)
    start = time.monotonic()
    with subprocess.Popen(argv, env=env, stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT if passes else subprocess.DEVNULL,
                          start_new_session=True) as process:
        cut = threading.Event()

        def stop():
            cut.set()
            try:
                os.killpg(process.pid, signal.SIGINT)  # ours ends its run on an interrupt
                time.sleep(5)
                os.killpg(process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass

        timer = threading.Timer(limit, stop)
        timer.start()
        for raw in process.stdout:
            now = time.monotonic() - start
            line = raw.decode("utf-8", "replace")
            if passes and pass_start is None and PASS_LINE.match(line):
                pass_start = now
            found = key_of_line(line)
            if found is None:
                continue
            key, with_texts = found
            if key not in seen:
                seen[key] = now
            if with_texts:
                complete.add(key)
        code = process.wait()
        timer.cancel()
    wall = time.monotonic() - start
    cpu, peak = parse_time(time_file)
    times = sorted(seen.values())
    return {
        "first": times[0] if times else None,
        "last": times[-1] if times else None,
        "pass_start": pass_start,
        "last_after_pass": times[-1] - pass_start if times and pass_start is not None else None,
        "reported": len(seen),
        "with_texts": len(complete),
        "cpu": cpu,
        "peak_mb": peak,
        "wall": wall,
        "rcvbuf_errors": rcvbuf_errors(env) - errors_before,
        "cut": cut.is_set(),
        "exit": code,
    }


def json_device(n):
    def key(line):
        try:
            row = json.loads(line)
        except ValueError:
            return None
        match = re.fullmatch(r"Lab device (\d+)", row.get("name", ""))
        if not match or not 1 <= int(match.group(1)) <= n:
            return None
        number = match.group(1)
        return int(number) - 1, row.get("model") == LAB_MODEL and row.get("location") == LAB_LOCATION + " " + number
    return key


def address_key(n):
    def key(line):
        match = DEVICE_ADDRESS.search(line)
        if not match:
            return None
        index = int(match.group(1)) - 2
        return (index, False) if 0 <= index < n else None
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


def current_commit():
    try:
        return subprocess.run(["git", "-C", ROOT, "rev-parse", "--short", "HEAD"], stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, text=True, check=True).stdout.strip()
    except (OSError, subprocess.CalledProcessError):
        return "-"


def targets(n, c, rtt, k):
    """What the condition asks of ours: a time for the last device per version
    (None where only completeness counts) and the devices to be listed."""
    round_trip = rtt[1]["get_ms"] / 1000.0
    if c["sprayer"]:
        last = {v: SHORT_PASS + 10 * round_trip for v in (1, 3)}
    elif c["rtt"] or c["jitter"]:
        last = {1: SHORT_PASS + 10 * round_trip, 3: SHORT_PASS + 15 * round_trip}
    elif c["loss"]:
        last = {1: None, 3: None}
    else:  # plain: no regression against the sequential design's bound
        last = {v: 1.05 * (SHORT_PASS + n * rtt[v]["gets"] * rtt[v]["get_ms"] / 1000.0) for v in (1, 3)}
    listed = n - 1 if c["loss"] >= 20 else n
    return {"last": last, "listed": listed, "k": k}


def bench_one(n, c, repeats, args, bin_dir, work, cups_backend):
    env = dict(os.environ, DEVICELAB=os.path.join(bin_dir, "devicelab"),
               LAB_STATE=os.path.join(work, "lab%d.state" % n))
    module = os.path.join(bin_dir, "sample-module.bin")
    discovery = os.path.join(bin_dir, "discovery")
    labsetup = os.path.join(bin_dir, "labsetup")
    name = label(c)
    print("%s, N=%d: building the lab" % (name, n), file=sys.stderr, flush=True)
    subprocess.run([labsetup, "up", "bench", str(n), env["LAB_STATE"]], env=env, check=True, stdout=subprocess.DEVNULL)
    try:
        homes = {1: make_home(os.path.join(work, "home%d-v1" % n), args.timeout),
                 3: make_home(os.path.join(work, "home%d-v3" % n), args.timeout)}
        lab(env, "exec", "env", *homes[3], labsetup, "v3-host", "--module", module, "--version", "3",
            stdout=subprocess.DEVNULL)
        lab(env, "link", *link_args(c, with_loss=False), stdout=subprocess.DEVNULL)
        sample = lab_addresses(min(n, 10 if (c["rtt"] or c["jitter"]) else 50))
        rtt = {}
        for version in (1, 3):
            out = lab(env, "exec", "env", *homes[version], labsetup, "rtt", "--module", module, "--version",
                      str(version), *sample, stdout=subprocess.PIPE, text=True).stdout.split()
            rtt[version] = {"gets": int(out[1]), "get_ms": float(out[3]), "request_timeout_s": int(out[5])}
        if c["loss"]:
            lab(env, "link", *link_args(c, with_loss=True), stdout=subprocess.DEVNULL)

        cups_conf = os.path.join(work, "cups")
        os.makedirs(cups_conf, exist_ok=True)
        with open(os.path.join(cups_conf, "snmp.conf"), "w") as f:
            f.write("Address 255.255.255.255\nCommunity public\n")
        tools = {
            "ours v1": (["env", *homes[1], discovery, "scan", "--module", module, "--json"], json_device(n)),
            "ours v3": (["env", *homes[3], discovery, "scan", "--module", module, "--json"], json_device(n)),
            "cups snmp": (["env", "CUPS_SERVERROOT=" + cups_conf, "stdbuf", "-oL", cups_backend], address_key(n)),
            "onesixtyone": (["stdbuf", "-oL", "onesixtyone", "198.18.0.0/24", "public"], address_key(n)),
        }

        # With a sprayer, a run of each tool without it first: the length of its passes.
        control = {}
        if c["sprayer"]:
            for tool in ("ours v1", "ours v3"):
                command, key = tools[tool]
                control[tool] = timed_run(env, work, command, key, args.run_limit, passes=True)
            lab(env, "spray", str(c["sprayer"]), stdout=subprocess.DEVNULL)

        runs = {tool: [] for tool in tools}
        for r in range(repeats):
            for tool, (command, key) in tools.items():
                result = timed_run(env, work, command, key, args.run_limit, passes=tool.startswith("ours"))
                runs[tool].append(result)
                print("%s N=%d run %d %-11s reported %3d/%d last %s s, run %.1f s%s, rcvbuf errors %d" %
                      (name, n, r + 1, tool, result["reported"], n,
                       "-" if result["last"] is None else "%.2f" % result["last"], result["wall"],
                       " (cut)" if result["cut"] else "", result["rcvbuf_errors"]), file=sys.stderr, flush=True)
    finally:
        lab(env, "down", stdout=subprocess.DEVNULL)
    keys = ("first", "last", "pass_start", "last_after_pass", "cpu", "peak_mb", "reported", "with_texts", "wall",
            "rcvbuf_errors")
    return {"condition": c, "n": n, "repeats": repeats, "commit": args.label or current_commit(), "timeout": args.timeout,
            "rtt": rtt, "target": targets(n, c, rtt, args.k), "runs": runs, "control": control,
            "summary": {tool: {k: summary([run[k] for run in rs]) for k in keys} for tool, rs in runs.items()}}


def fmt(s, digits=2):
    if s is None:
        return "-"
    if s["min"] == s["max"]:
        return "%.*f" % (digits, s["median"])
    return "%.*f [%.*f-%.*f]" % (digits, s["median"], digits, s["min"], digits, s["max"])


def run_end_target(res):
    """Sprayer: the run's passes (ours without the sprayer) plus ceil(S / K) request time-outs."""
    k = res["target"].get("k")
    if not res["condition"]["sprayer"] or not k:
        return {}
    waits = math.ceil(res["condition"]["sprayer"] / k) * res["rtt"]["1"]["request_timeout_s"]
    return {tool: run["wall"] + waits for tool, run in res["control"].items()}


def verdict(res, tool, s):
    """Whether ours meets the condition's targets in the median run (every run for 5 % loss)."""
    if not tool.startswith("ours"):
        return ""
    version = 3 if tool == "ours v3" else 1
    t = res["target"]
    runs = res["runs"][tool]
    listed = [run["with_texts"] for run in runs]
    ok = (min(listed) if res["condition"]["loss"] and t["listed"] == res["n"] else statistics.median(listed)) >= \
        t["listed"]
    c = res["condition"]
    plain = not (c["rtt"] or c["jitter"] or c["loss"] or c["sprayer"])
    last = s["last"] if plain else s["last_after_pass"]  # the plain bound counts from the start, as always
    if t["last"][str(version)] is not None:
        # A target without its figure (no pass start seen) is not met.
        ok = ok and last is not None and last["median"] <= t["last"][str(version)]
    end = run_end_target(res).get(tool)
    if end is not None:
        ok = ok and s["wall"]["median"] <= end
    if plain and s["cpu"] and s["peak_mb"]:
        ok = ok and s["cpu"]["median"] <= 0.002 * res["n"] and s["peak_mb"]["median"] <= 30
    return "yes" if ok else "**no**"


def write_table(results, path, command):
    lines = ["# Discovery in the device lab under network conditions: ours and the peers", "",
             "Produced by `%s`; each condition and size from one lab, its tools run one after the other, "
             "repeated (runs column). The machine is shared with other builds and tests while it runs: "
             "figures are noisy, so they are medians [min-max] over the runs." % command, "",
             "Times in seconds from the start of the tool to the first and to the last device it reported, "
             "and to the end of its run. Reported = distinct lab devices a run listed, of N; with texts = "
             "those ours listed with name, model and location. CPU = user + system seconds; peak = maximum "
             "resident memory. Rcvbuf = new UDP receive-buffer errors in the workstation during a run. "
             "After pass = ours' last device counted from the start of its first broadcast pass (the "
             "tool's start, library load and local network detection before it take about 0.1-0.2 s). "
             "Target = what the condition asks of ours for the last device (see below: from the start in a "
             "plain lab, after the pass start otherwise); met = the target and the listing are met in the "
             "median run (in every run for 5 % loss).", "",
             "| condition | N | tool | runs | reported of N | with texts | first device | last device | "
             "after pass | target | met | run ends | CPU s | peak MB | rcvbuf errors | code measured |",
             "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|"]
    for res in results:
        n, c = res["n"], res["condition"]
        for tool, s in res["summary"].items():
            version = "3" if tool == "ours v3" else "1"
            target = res["target"]["last"][version] if tool.startswith("ours") else None
            rep = s["reported"]
            texts = fmt(s["with_texts"], 0) if tool.startswith("ours") else "-"
            cuts = sum(1 for run in res["runs"][tool] if run["cut"])
            lines.append("| %s | %d | %s | %d%s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |" % (
                label(c), n, tool, len(res["runs"][tool]), " (%d cut)" % cuts if cuts else "", fmt(rep, 0), texts,
                fmt(s["first"]), fmt(s["last"]), fmt(s.get("last_after_pass")),
                "-" if target is None else "%.2f" % target, verdict(res, tool, s),
                fmt(s["wall"], 1), fmt(s["cpu"], 3), fmt(s["peak_mb"], 1), fmt(s["rcvbuf_errors"], 0), res["commit"]))
    lines += ["", "Round trips measured with our SNMP stack before the runs (median of one GET, ms), GETs per "
              "identification, the request time-out, and for a sprayer the run's passes without it and the "
              "run-end target:", "",
              "| condition | N | v1 GET ms | v3 GET ms | GETs per device | request time-out s | passes s (v1 / v3) | "
              "run-end target s (v1 / v3) |", "|---|---|---|---|---|---|---|---|"]
    for res in results:
        control = res.get("control") or {}
        ends = run_end_target(res)
        passes = " / ".join("%.1f" % control[t]["wall"] for t in ("ours v1", "ours v3") if t in control) or "-"
        end = " / ".join("%.1f" % ends[t] for t in ("ours v1", "ours v3") if t in ends) or \
            ("-" if not res["condition"]["sprayer"] else "needs --k")
        lines.append("| %s | %d | %.3f | %.3f | %d | %d | %s | %s |" % (
            label(res["condition"]), res["n"], res["rtt"]["1"]["get_ms"], res["rtt"]["3"]["get_ms"],
            res["rtt"]["1"]["gets"], res["rtt"]["1"]["request_timeout_s"], passes, end))
    lines += ["", "Targets:", "",
              "- plain: the last device within 1.05 x our sequential bound (the 3 s short pass plus N x GETs "
              "per device x the GET time), at most 2 ms CPU per device, at most 30 MB peak.",
              "- rtt: the last device at most 3 s + 10 round trips (SNMPv1) or 3 s + 15 round trips (SNMPv3) "
              "after the start, the round trip being the measured v1 GET time.",
              "- loss 5 %: every device listed with its texts in every run; loss 20 %: at least N - 1 in the "
              "median run.",
              "- sprayer: the real agents within 3 s + 10 round trips; the run ends within its passes plus "
              "ceil(sprayed addresses / K) request time-outs.",
              "- rcvbuf errors: none for ours, with N devices answering one broadcast at once.",
              "", "Notes:", "",
              "- Conditions: delay and jitter come from vde's wirefilter on the workstation's link (half the "
              "round trip each way; jitter = +/- on the round trip, packets kept in order); loss from nftables "
              "on the workstation's interface (netdev ingress and egress, `numgen random`), silent as on a "
              "wire; each host has static neighbour entries. The sprayer answers each broadcast from its "
              "addresses (198.18.2.0/23, in the workstation's /22) and never answers them afterwards.",
              "- ours: `discovery scan --module sample-module.bin` (the sample module's host); a run goes on "
              "after the last device until its IPv4 and IPv6 passes have ended, so its CPU and memory cover "
              "the whole run.",
              "- cups snmp: CUPS's snmp backend run standalone (`CUPS_SERVERROOT` with `Address "
              "255.255.255.255`, `Community public`); it lists an agent only when it answers hrDeviceDescr.1 "
              "and ppmPortServiceNameOrURI.1.1, which every lab device does. It ends after a fixed wait of "
              "about 2 s whatever N is: its times are those of an incomplete list when it reports fewer than N.",
              "- onesixtyone: `onesixtyone 198.18.0.0/24 public`, its default 10 ms between requests; it only "
              "finds agents, it identifies nothing, and it sends each request once.",
              "- Both peers use SNMPv1 over IPv4 only; so do the lab devices (no IPv6 addresses), so every "
              "tool faces the same N agents.",
              "- A run longer than the run limit is stopped and marked cut; its devices count as listed up to "
              "then. CPU times have GNU time's resolution of 10 ms (none for a cut run).",
              "", "Plot: [peers.png](peers.png). Raw runs: [peers.json](peers.json).", ""]
    with open(path, "w") as f:
        f.write("\n".join(lines))


def write_plot(results, path):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    colours = {"ours v1": "#1f77b4", "ours v3": "#6baed6", "cups snmp": "#d62728", "onesixtyone": "#2ca02c"}
    fig, axes = plt.subplots(3, 1, figsize=(max(10, 2.2 * len(results)), 12))
    width = 0.8 / len(TOOLS)
    groups = ["%s\nN = %d" % (label(res["condition"]), res["n"]) for res in results]
    panels = [("last", "Time to the last device (s, log scale; bars: median, whiskers: min-max)", 1),
              ("reported", "Devices listed, share of N", None),
              ("cpu", "CPU time, user + system (s)", 1)]
    for ax, (key, title, scale) in zip(axes, panels):
        for i, tool in enumerate(TOOLS):
            xs, ys, lo, hi = [], [], [], []
            for j, res in enumerate(results):
                s = res["summary"].get(tool, {}).get(key)
                if s is None:
                    continue
                factor = scale or 1.0 / res["n"]
                xs.append(j + (i - (len(TOOLS) - 1) / 2) * width)
                ys.append(s["median"] * factor)
                lo.append((s["median"] - s["min"]) * factor)
                hi.append((s["max"] - s["median"]) * factor)
            ax.bar(xs, ys, width, yerr=[lo, hi], capsize=2, label=tool, color=colours[tool])
        if key == "last":
            ax.set_yscale("log")
            for j, res in enumerate(results):
                for version, style in (("1", "-"), ("3", "--")):
                    target = res["target"]["last"][version]
                    if target is not None:
                        ax.hlines(target, j - 0.45, j + 0.45, colors="black", linestyles=style,
                                  label=("target ours v%s" % version) if j == 0 else None)
        ax.set_xticks(range(len(results)))
        ax.set_xticklabels(groups, fontsize=8)
        ax.set_title(title)
        ax.grid(axis="y", alpha=0.3)
    axes[0].legend(fontsize=8, ncol=3)
    fig.suptitle("Device lab under network conditions: discovery scan vs CUPS snmp backend vs onesixtyone (medians)")
    fig.tight_layout()
    fig.savefig(path, dpi=100)


def normalised(results):
    """JSON keys are texts; results of an older format (no condition) are left out."""
    kept = []
    for res in results:
        if "condition" not in res:
            continue
        res["rtt"] = {str(k): v for k, v in res["rtt"].items()}
        res["target"]["last"] = {str(k): v for k, v in res["target"]["last"].items()}
        kept.append(res)
    return kept


def order(res):
    c = res["condition"]
    return (bool(c["sprayer"]), c["loss"], c["rtt"], c["jitter"], res["n"])


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "default"))
    parser.add_argument("--sizes", type=int, nargs="+", default=[250])
    parser.add_argument("--repeats", type=int, default=5)
    parser.add_argument("--timeout", type=int, default=3, help="full broadcast pass, seconds")
    parser.add_argument("--rtt", type=float, default=0, help="added round trip of the workstation's link, ms")
    parser.add_argument("--jitter", type=float, default=0, help="+/- on that round trip, ms")
    parser.add_argument("--loss", type=float, default=0, help="random loss each way, percent")
    parser.add_argument("--sprayer", type=int, default=0, help="silent addresses answering each broadcast")
    parser.add_argument("--k", type=int, default=0, help="the engine's identifications in flight, for the "
                                                         "sprayer's run-end target")
    parser.add_argument("--label", help="what the table names as the measured code (default: the commit)")
    parser.add_argument("--suite", action="store_true", help="run every condition of SUITE: each target's condition")
    parser.add_argument("--run-limit", type=float, default=600, help="seconds after which a run is stopped")
    parser.add_argument("--out", default=os.path.join(HERE, "results"))
    parser.add_argument("--command", default="bench/peer_bench.sh", help="the command named in the table")
    parser.add_argument("--render", action="store_true", help="only draw the table and plot from peers.json")
    args = parser.parse_args()
    json_path = os.path.join(args.out, "peers.json")
    results = []
    if os.path.exists(json_path):
        with open(json_path) as f:
            results = normalised(json.load(f))
    if not args.render:
        if os.geteuid() != 0:
            sys.exit("peer_bench: needs root (the device lab's network namespaces)")
        bin_dir = os.path.join(args.build, "bin")
        cups_backend = next((p for p in CUPS_BACKENDS if os.access(p, os.X_OK)), None)
        missing = [p for p in (os.path.join(bin_dir, "discovery"), os.path.join(bin_dir, "labsetup"),
                               os.path.join(bin_dir, "devicelab"), "/usr/bin/time") if not os.access(p, os.X_OK)]
        if cups_backend is None:
            missing.append("CUPS's snmp backend (Debian package cups)")
        for program in ("onesixtyone", "nstat", "nft", "wirefilter", "vde_switch"):
            if shutil.which(program) is None:
                missing.append(program)
        if missing:
            sys.exit("peer_bench: missing " + ", ".join(missing))
        if args.suite:
            plan = [(condition_of(**c), n, r) for c, n, r in SUITE]
        else:
            c = condition_of(args.rtt, args.jitter, args.loss, args.sprayer)
            plan = [(c, n, args.repeats) for n in args.sizes]
        os.makedirs(args.out, exist_ok=True)
        work = tempfile.mkdtemp(prefix="peer-bench.")
        try:
            for c, n, repeats in plan:
                res = normalised([json.loads(json.dumps(bench_one(n, c, repeats, args, bin_dir, work,
                                                                  cups_backend)))])[0]
                results = [r for r in results if (r["condition"], r["n"]) != (c, n)] + [res]
                results.sort(key=order)
                with open(json_path, "w") as f:  # after each condition: a long suite keeps what it measured
                    json.dump(results, f, indent=1)
        finally:
            shutil.rmtree(work, ignore_errors=True)
    results.sort(key=order)
    write_table(results, os.path.join(args.out, "peers.md"), args.command)
    write_plot(results, os.path.join(args.out, "peers.png"))
    print(open(os.path.join(args.out, "peers.md")).read())


if __name__ == "__main__":
    main()
