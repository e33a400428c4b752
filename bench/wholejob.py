#!/usr/bin/env python3
"""The whole job as a user runs it, against pugixml's parse and save of the same file.

Lays recorded performance data over about half of a score's notes (seed_performance), then runs,
as whole processes and interleaved, `mirrex sync SCORE --source 1 --yes -o OUT` and pugixml alone
parsing the file and saving its tree (pugixml_roundtrip). Prints the median time of each, the
median of the pairs' ratios, each one's peak memory against the file's size, and the median time of
each phase of the sync (from its --timings line; "process start and exit" is the rest of its wall
time: loading the program and its libraries, and ending it).

Needs only python3 and the bench build:  cmake --preset bench && cmake --build --preset bench
Usage: bench/wholejob.py [--build build/bench] [--score FILE] [--pairs 7]
"""
import argparse
import os
import pathlib
import re
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent
DEFAULT_SCORE = ROOT / "tests/data/musicxml/music21/beethoven_opus132.musicxml"


def run(command, env=None):
    """Runs a command to its end: (wall seconds, peak resident bytes, stderr text)."""
    start = time.perf_counter()
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env)
    stderr = process.stderr.read()
    _, status, usage = os.wait4(process.pid, 0)
    wall = time.perf_counter() - start
    process.returncode = os.waitstatus_to_exitcode(status)
    if process.returncode != 0:
        sys.exit(f"wholejob: {' '.join(map(str, command))} ended with status {process.returncode}:\n"
                 f"{stderr.decode(errors='replace')}")
    return wall, usage.ru_maxrss * 1024, stderr.decode(errors="replace")


def phases(stderr):
    line = next((l for l in stderr.splitlines() if l.startswith("timings:")), None)
    if line is None:
        sys.exit("wholejob: mirrex printed no timings line:\n" + stderr)
    return {name: float(ms) / 1000 for name, ms in re.findall(r"([a-z-]+) ([0-9.]+) ms", line)}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=str(ROOT / "build/bench"), help="the bench build folder")
    parser.add_argument("--score", default=str(DEFAULT_SCORE), help="the score (default: the largest of the corpus)")
    parser.add_argument("--pairs", type=int, default=7, help="interleaved pairs of runs (at least 7)")
    args = parser.parse_args()
    build = pathlib.Path(args.build)
    tools = {name: build / path for name, path in (("mirrex", "apps/mirrex/mirrex"),
                                                  ("pugixml", "bench/pugixml_roundtrip"),
                                                  ("seed", "bench/seed_performance"))}
    for name, path in tools.items():
        if not path.is_file():
            sys.exit(f"wholejob: {path} is missing; build the bench preset first")
    if args.pairs < 1:
        sys.exit("wholejob: --pairs must be at least 1")

    with tempfile.TemporaryDirectory(prefix="mirrex-wholejob-") as scratch:
        scratch = pathlib.Path(scratch)
        score = scratch / ("seeded" + pathlib.Path(args.score).suffix)
        subprocess.run([tools["seed"], args.score, score], check=True, stdout=subprocess.DEVNULL)
        size = score.stat().st_size
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
        sync = [tools["mirrex"], "sync", score, "--source", "1", "--yes", "-o", scratch / "synced.xml",
                "--prefs-dir", scratch, "--timings"]
        floor = [tools["pugixml"], score, scratch / "pugixml.xml"]
        run(sync, env), run(floor)  # warm the file cache and the libraries
        jobs, floors, breakdowns = [], [], []
        for i in range(args.pairs):
            order = [("job", sync), ("floor", floor)] if i % 2 == 0 else [("floor", floor), ("job", sync)]
            for kind, command in order:
                wall, peak, stderr = run(command, env)
                if kind == "job":
                    jobs.append((wall, peak))
                    breakdowns.append((wall, phases(stderr)))
                else:
                    floors.append((wall, peak))

    ms = lambda seconds: f"{seconds * 1000:.1f} ms"
    mb = lambda b: f"{b / 1e6:.1f} MB"
    ratios = [job[0] / base[0] for job, base in zip(jobs, floors)]
    print(f"score: {args.score} ({mb(size)}, performance data laid over about half of its notes)")
    print(f"pairs: {args.pairs}, interleaved")
    print(f"pugixml parse + save: median {ms(statistics.median(w for w, _ in floors))}, "
          f"peak {mb(max(p for _, p in floors))} ({max(p for _, p in floors) / size:.1f} x the file)")
    print(f"mirrex sync -o:       median {ms(statistics.median(w for w, _ in jobs))}, "
          f"peak {mb(max(p for _, p in jobs))} ({max(p for _, p in jobs) / size:.1f} x the file)")
    print(f"ratio (median of the pairs): {statistics.median(ratios):.2f}  "
          f"(pairs from {min(ratios):.2f} to {max(ratios):.2f})")
    names = list(breakdowns[0][1])
    print("breakdown of the sync (medians):")
    for name in names:
        print(f"  {name:<24}{ms(statistics.median(b[name] for _, b in breakdowns))}")
    rest = [wall - sum(b.values()) for wall, b in breakdowns]
    print(f"  {'process start and exit':<24}{ms(statistics.median(rest))}")


if __name__ == "__main__":
    main()
