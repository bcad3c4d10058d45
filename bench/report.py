#!/usr/bin/env python3
"""Measures LOGARIX beside its peers in one run and prints one Markdown table.

    bench/report.py BUILD_DIR

BUILD_DIR holds a release build with the benchmarks (scripts/bench makes
one). Peers missing from the machine are left out. Every time is the median
of repeated runs; the peers run in the same run as the program, on the same
input.
"""

import json
import os
import platform
import random
import shutil
import subprocess
import sys
import tempfile
import time

BATCH_LINES = 1_000_000
SMALL_LINES = 100_000  # for units, which takes a minute over a million
RUNS = 5

# One entry of each of the twelve conversions, in turns, its value drawn
# from the field's usual range: (key, field, lowest and highest decimal
# exponent, offset), and the same formula for GNU units.
MIXED = [
    ("1", 1, -3, 3, 0, "20*log({x})", ""),
    ("2", 2, -2, 2, 0, "10^({x}/10)", ""),
    ("3", 1, -6, 3, 0, "{x} W", "dBm"),
    ("4", 1, -3, 3, 0, "10*log(({x})^2/50/1e-3)", ""),
    ("5", 3, -1, 1, 0, "{x}+48.75", ""),
    ("6", 1, -2, 2, 1.001, "-20*log(({x}-1)/({x}+1))", ""),
    ("7", 1, -2, 1, 1.001,
     "10*log((10^0.2-(({x}-1)/({x}+1))^2)/((1-(({x}-1)/({x}+1))^2)*10^0.1))", ""),
    ("8", 1, -1, 1.5, 0, "290*(10^({x}/10)-1)", ""),
    ("9", 3, -1, 1.5, 0, "10*log(10^0.1+(10^({x}/10)-1)/100)", ""),
    ("A", 2, -1, 4, 0, "32.442+20*log(100)+20*log({x})", ""),
    ("B", 1, 2.1, 4.5, 0, "10*log((10/2)^2*pi*7/(300/{x})^2)", ""),
    ("C", 1, 0.6, 3.3, 0, "(ln(2/(300/{x})+0.15)+2.66)*3.7+1.23", ""),
]

PYTHON_LOOP = """\
import sys
from math import log10
write = sys.stdout.write
for line in sys.stdin:
    write(repr(10 * log10(float(line[line.index("=") + 1:]) * 1000)) + "\\n")
"""


def typed(value):
    """A value as a user types it: four digits, E for the exponent."""
    return ("%.4g" % value).replace("e+0", "E").replace("e+", "E").replace("e-0", "E-").replace(
        "e-", "E-")


def make_inputs(folder):
    rng = random.Random(14)
    files = {}

    def write(name, lines):
        path = os.path.join(folder, name)
        with open(path, "w") as f:
            f.writelines(lines)
        files[name] = path

    watts = [10 ** rng.uniform(-6, 3) for _ in range(BATCH_LINES)]
    write("watts", ["3 1=%s\n" % typed(w) for w in watts])
    write("watts-small", ["3 1=%s\n" % typed(w) for w in watts[:SMALL_LINES]])
    write("watts-units", ["%s W\ndBm\n" % typed(w) for w in watts[:SMALL_LINES]])
    mixed, units = [], []
    for i in range(BATCH_LINES):
        key, field, low, high, offset, formula, want = MIXED[i % len(MIXED)]
        x = typed(offset + 10 ** rng.uniform(low, high))
        mixed.append("%s %d=%s\n" % (key, field, x))
        if i < SMALL_LINES:
            units.append(formula.format(x=x.replace("E", "e")) + "\n" + want + "\n")
    write("mixed", mixed)
    write("mixed-units", units)
    return files


def run(command, stdin_path=None):
    """Seconds and peak resident kilobytes of one run. GNU time tells the
    peak: a child of this process would count the pages it shared with it
    before its exec."""
    stdin = open(stdin_path, "rb") if stdin_path else subprocess.DEVNULL
    with tempfile.NamedTemporaryFile(mode="r") as peak:
        start = time.perf_counter()
        status = subprocess.call(["/usr/bin/time", "-f", "%M", "-o", peak.name] + command,
                                 stdin=stdin, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL)
        elapsed = time.perf_counter() - start
        kilobytes = int(peak.read().split()[-1])
    if stdin_path:
        stdin.close()
    if status not in (0, 1):
        raise SystemExit("bench: %s failed" % " ".join(command))
    return elapsed, kilobytes


def median(values):
    values = sorted(values)
    return values[len(values) // 2]


def batch(command, stdin_path, lines, runs=RUNS):
    results = [run(command, stdin_path) for _ in range(runs)]
    return lines / median([r[0] for r in results]), max(r[1] for r in results)


def hyperfine(commands, runs, rounds=1):
    """Milliseconds of each command, run without a shell: the median of its
    medians over rounds, so that the commands are measured side by side
    and a burst of load elsewhere falls on one round of all of them."""
    medians = [[] for _ in commands]
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        for _ in range(rounds):
            subprocess.run(["hyperfine", "-N", "--warmup", "20", "--runs", str(runs),
                            "--export-json", out.name] + commands,
                           check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            for i, r in enumerate(json.load(open(out.name))["results"]):
                medians[i].append(r["median"] * 1000)
    return [median(m) for m in medians]


NANOSECONDS = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}


def google_benchmark(program, *arguments):
    """Median of each benchmark, its time in ns, and its counters, by name."""
    out = subprocess.run([program, "--benchmark_format=json", "--benchmark_repetitions=5",
                          "--benchmark_report_aggregates_only=true"] + list(arguments),
                         check=True, capture_output=True, text=True)
    if "built as DEBUG" in out.stderr:
        raise SystemExit("bench: Google Benchmark was built for debugging")
    found = {}
    for b in json.loads(out.stdout)["benchmarks"]:
        if b.get("aggregate_name") == "median":
            b["real_time"] *= NANOSECONDS[b["time_unit"]]
            found[b["run_name"]] = b
    return found


def loaded_bytes(path):
    """The file bytes of the loadable segments: what the self-check reads."""
    import struct
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"\x7fELF" or data[4] != 2:
        return 0
    phoff, = struct.unpack_from("<Q", data, 0x20)
    phentsize, phnum = struct.unpack_from("<HH", data, 0x36)
    total = 0
    for i in range(phnum):
        kind, _, _, _, _, filesz = struct.unpack_from("<IIQQQQ", data, phoff + i * phentsize)
        if kind == 1:  # PT_LOAD
            total += filesz
    return total


class Table:
    def __init__(self):
        self.rows = []

    def add(self, measure, value, peers="", target="", verdict=None):
        mark = "" if verdict is None else ("met" if verdict else "**not met**")
        self.rows.append((measure, value, peers, target, mark))

    def print(self):
        print("| measure | logarix | peers and floors | target | verdict |")
        print("|---|---|---|---|---|")
        for row in self.rows:
            print("| " + " | ".join(row) + " |")


def rate(r):
    return "%.2fM/s" % (r / 1e6) if r >= 1e6 else "%.0fk/s" % (r / 1e3)


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
    logarix = os.path.join(build, "logarix")
    bench = os.path.join(build, "bench")
    have = {tool: shutil.which(tool) for tool in ("units", "qalc", "hyperfine")}
    # The system's python3, not a wrapper that may stand before it.
    have["python3"] = "/usr/bin/python3" if os.path.exists("/usr/bin/python3") else shutil.which(
        "python3")
    if not have["hyperfine"]:
        raise SystemExit("bench: hyperfine is missing")
    table = Table()
    load = os.getloadavg()

    # The engine, in-process.
    engine = google_benchmark(os.path.join(bench, "conversions_bench"))
    table.add("FormatValue, a new value each time", "%.0f ns" % engine["BM_FormatValue"]["real_time"])
    table.add("ParseNumber", "%.0f ns" % engine["BM_ParseNumber"]["real_time"])
    table.add("shortest text of a result", "%.0f ns" % engine["BM_ShortestText"]["real_time"])
    recalculations = ", ".join("%d: %.0f" % (n, engine["BM_Recalculate/%d" % n]["real_time"])
                               for n in range(1, 13))
    table.add("one Recalculate, by conversion (ns)", recalculations)

    # Whole processes: one calculation, and the headless start.
    one_shot = [logarix, "--calc", "3", "1=0.005"]
    commands = [os.path.join(bench, "floor"), " ".join(one_shot), logarix + " --keys ''"]
    if have["units"]:
        commands.append("units -t '5 mW' dBm")
    if have["python3"]:
        commands.append(have["python3"] + " -c 'from math import log10; print(10 * log10(5))'")
    times = hyperfine(commands, 300, rounds=5)
    floor, calc, keys = times[0], times[1], times[2]
    units_ms = times[3] if have["units"] else None
    python_ms = times[-1] if have["python3"] else None
    qalc_ms = hyperfine(["qalc -t '10*log10(5 mW/1 mW)'"], 30)[0] if have["qalc"] else None
    peers = "static C `int main(){}` %.3f ms" % floor
    if units_ms:
        peers += "; GNU units %.2f ms" % units_ms
    if python_ms:
        peers += "; python3 %.2f ms" % python_ms
    if qalc_ms:
        peers += "; qalc %.1f ms" % qalc_ms
    table.add("one-shot `--calc 3 1=0.005`", "%.3f ms (%.2f x floor)" % (calc, calc / floor), peers,
              "<= 1.5 x floor, <= units / 5",
              calc <= 1.5 * floor and (units_ms is None or calc <= units_ms / 5))
    table.add("headless start `--keys ''`", "%.3f ms (%.2f x floor)" % (keys, keys / floor),
              "static C floor %.3f ms" % floor, "<= 1.7 x floor", keys <= 1.7 * floor)
    check = google_benchmark(os.path.join(bench, "integrity_bench"),
                             "--benchmark_filter=BM_CheckOfTheProgramFile")
    table.add("integrity self-check of the program file",
              "%.0f us" % (check["BM_CheckOfTheProgramFile"]["real_time"] / 1000),
              "%.2f MB of loaded segments" % (loaded_bytes(logarix) / 1e6))

    # Batches, over the same calculations.
    with tempfile.TemporaryDirectory() as folder:
        files = make_inputs(folder)
        plain, memory = batch([logarix, "--calc", "-"], files["watts"], BATCH_LINES)
        json_rate, _ = batch([logarix, "--calc", "-", "--json"], files["watts"], BATCH_LINES)
        _, memory_small = batch([logarix, "--calc", "-"], files["watts-small"], SMALL_LINES, 1)
        peers, verdict = [], True
        if have["units"]:
            units_rate, units_memory = batch(["units", "-t"], files["watts-units"], SMALL_LINES, 3)
            peers.append("GNU units %s (%.1f MB at 100k lines)" % (rate(units_rate),
                                                                   units_memory / 1024))
            verdict = verdict and plain >= 25 * units_rate
        if have["python3"]:
            python_rate, _ = batch([have["python3"], "-c", PYTHON_LOOP], files["watts"],
                                   BATCH_LINES, 3)
            peers.append("a python3 loop printing the same number %s" % rate(python_rate))
            verdict = verdict and plain > python_rate
        table.add("batch W -> dBm, plain", rate(plain), "; ".join(peers),
                  ">= 1.5M/s, >= 25 x units, > python3", plain >= 1.5e6 and verdict)
        table.add("batch W -> dBm, JSON", rate(json_rate), "", ">= 1M/s", json_rate >= 1e6)
        mixed, _ = batch([logarix, "--calc", "-"], files["mixed"], BATCH_LINES)
        mixed_json, _ = batch([logarix, "--calc", "-", "--json"], files["mixed"], BATCH_LINES)
        peers = ""
        if have["units"]:
            units_mixed, _ = batch(["units", "-t"], files["mixed-units"], SMALL_LINES, 3)
            peers = "GNU units %s on the same formulas typed as expressions" % rate(units_mixed)
        table.add("batch, all twelve conversions mixed, plain", rate(mixed), peers, ">= 1.2M/s",
                  mixed >= 1.2e6)
        table.add("batch, all twelve conversions mixed, JSON", rate(mixed_json))
        table.add("peak memory of a batch, 100k / 1M lines",
                  "%.1f / %.1f MB" % (memory_small / 1024, memory / 1024), "", "flat",
                  memory <= memory_small * 1.1 + 256)

    # The terminal.
    frame = json.loads(subprocess.run([os.path.join(bench, "first_frame"), "200",
                                       os.path.join(bench, "frame_floor"), logarix],
                                      check=True, capture_output=True, text=True).stdout)
    table.add("start to first frame in a pty (%d bytes)" % frame["frame_bytes"],
              "%.3f ms" % frame["program_ms"],
              "a static C program writing the same bytes %.3f ms" % frame["floor_ms"],
              "<= floor + 0.3 ms", frame["program_ms"] <= frame["floor_ms"] + 0.3)
    terminal = google_benchmark(os.path.join(bench, "terminal_bench"),
                                "--benchmark_filter=BM_DigitsTypedInAField|BM_PaletteChange/")
    depths = ("24-bit", "256 colours", "16 colours", "16 programmed")

    def bytes_of(name):
        return ", ".join("%s %.0f" % (depth, terminal["%s/%d" % (name, d)]["bytes_per_update"])
                         for d, depth in enumerate(depths))

    table.add("bytes per keystroke in a field", bytes_of("BM_DigitsTypedInAField"))
    table.add("bytes per palette change (F9)", bytes_of("BM_PaletteChange"))
    # Its rows: | screen | wakeups | CPU time |
    idle = subprocess.run([os.path.join(bench, "idle_wakeups"), "--seconds", "10", logarix],
                          check=True, capture_output=True, text=True).stdout
    for row in idle.splitlines():
        cells = [cell.strip() for cell in row.strip("|").split("|")]
        if len(cells) == 3 and cells[1].isdigit():
            table.add("idle 10 s, %s: wakeups, CPU" % cells[0], "%s, %s" % (cells[1], cells[2]),
                      "", "0", cells[1] == "0")

    table.add("binary size", "%.2f MB (%.2f MB loaded)" % (os.path.getsize(logarix) / 1e6,
                                                          loaded_bytes(logarix) / 1e6))

    print("Measured %s on %s, %d processors, load average %.1f at the start and %.1f at the end."
          % (time.strftime("%Y-%m-%d"), platform.processor() or platform.machine(),
             os.cpu_count(), load[0], os.getloadavg()[0]))
    print()
    table.print()


if __name__ == "__main__":
    main()
