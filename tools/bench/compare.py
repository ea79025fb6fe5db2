#!/usr/bin/env python3
"""Runs every benchmark program of two benchmark builds in alternating rounds and prints, per
benchmark, the median of each build's figure: `drawn_ms` where a benchmark reports it (frames
until drawn), else its real time. The two builds run in turns within each round, so both see
the same machine load; only the ratio between them means anything on a busy machine.

    tools/bench/compare.py BEFORE_BUILD AFTER_BUILD [ROUNDS]

Each build is a folder configured with -DQUIBLY_BENCH=ON whose `bench/` holds the programs and
whose `run/` holds the run data (the `rundata` target). Programs found in only one build are
reported and left out, and so is a program's round that takes longer than BENCH_TIMEOUT
seconds (300). BENCH_SKIP names programs to leave out (comma-separated).
"""
import csv
import io
import os
import statistics
import subprocess
import sys

TIMEOUT = int(os.environ.get("BENCH_TIMEOUT", "300"))


def run(program, cwd):
    env = dict(os.environ, LP_NUM_THREADS="2", SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
    try:
        out = subprocess.run([program, "--benchmark_format=csv"], cwd=cwd, env=env, capture_output=True,
                             text=True, timeout=TIMEOUT).stdout
    except subprocess.TimeoutExpired:
        print(f"{program}: no answer in {TIMEOUT} s, left out of this round", file=sys.stderr)
        return {}
    rows = {}
    lines = out[out.find("name,"):] if "name," in out else ""
    for row in csv.DictReader(io.StringIO(lines)):
        if row.get("error_occurred") == "true":
            continue
        drawn = row.get("drawn_ms") or ""
        value = float(drawn) if drawn else float(row["real_time"])
        unit = "ms drawn" if drawn else row["time_unit"]
        rows[row["name"]] = (value, unit)
    return rows


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    builds = [os.path.realpath(b) for b in sys.argv[1:3]]
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    programs = [sorted(os.listdir(os.path.join(b, "bench"))) for b in builds]
    skip = set(filter(None, os.environ.get("BENCH_SKIP", "").split(",")))
    common = [p for p in programs[0] if p in programs[1] and p.startswith("bench_") and p not in skip]
    for p in sorted(set(programs[0]) ^ set(programs[1])):
        print(f"left out, in one build only: {p}")
    figures = {}  # (program, name) -> ([before...], [after...], unit)
    for r in range(rounds):
        for program in common:
            order = (0, 1) if r % 2 == 0 else (1, 0)
            for b in order:
                for name, (value, unit) in run(os.path.join(builds[b], "bench", program), builds[b]).items():
                    entry = figures.setdefault((program, name), ([], [], unit))
                    entry[b].append(value)
    print(f"| benchmark | unit | before | after | after / before |")
    print(f"|---|---|---|---|---|")
    for (program, name), (before, after, unit) in sorted(figures.items()):
        if not before or not after:
            continue
        b, a = statistics.median(before), statistics.median(after)
        ratio = a / b if b else float("nan")
        print(f"| {program} {name} | {unit} | {b:.4g} | {a:.4g} | {ratio:.2f} |")


if __name__ == "__main__":
    main()
