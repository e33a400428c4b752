#!/usr/bin/env python3
"""Many files at once: `mirrex sync` over 200 copies of a chorale, one worker against eight.

Lays recorded performance data over about half of the notes of bach_bwv66.6 (seed_performance),
copies the result 200 times, and runs `mirrex sync COPIES... --source 1 --yes -o OUT/ -j N` for
N = 1 and N = 8 as whole processes, interleaved, several times each. Prints the median wall time
of each, the median ratio of the pairs, and the machine it ran on (CPU model, processors, load
average before and after), for bench/README.md.

With --question both runs are serial (-j 1): every staff a target, so that the tool asks whether
the source may stay in the selection and mirrex answers it, against `--staves 2-4`, where no
question is asked; the ratio is what answering a question costs a batch.

Needs only python3 and the bench build:  cmake --preset bench && cmake --build --preset bench
Usage: bench/batch.py [--build build/bench] [--copies 200] [--jobs 8] [--rounds 5] [--question]
"""
import argparse
import os
import pathlib
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent
SCORE = ROOT / "tests/data/musicxml/music21/bach_bwv66.6.musicxml"


def cpu_model():
    try:
        for line in subprocess.run(["lscpu"], capture_output=True, text=True, check=True).stdout.splitlines():
            if line.startswith("Model name:"):
                return line.split(":", 1)[1].strip()
    except (OSError, subprocess.CalledProcessError):
        pass
    return "unknown"


def run(command, env):
    """Runs a batch to its end: wall seconds. A batch whose status is not 0 stops the benchmark."""
    start = time.perf_counter()
    done = subprocess.run(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    wall = time.perf_counter() - start
    if done.returncode != 0:
        sys.exit(f"batch: {' '.join(map(str, command[:3]))} ... ended with status {done.returncode}:\n"
                 f"{done.stderr.decode(errors='replace')[-2000:]}{done.stdout.decode(errors='replace')[-500:]}")
    return wall


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=str(ROOT / "build/bench"), help="the bench build folder")
    parser.add_argument("--copies", type=int, default=200, help="copies of the chorale (default 200)")
    parser.add_argument("--jobs", type=int, default=8, help="workers of the parallel run (default 8)")
    parser.add_argument("--rounds", type=int, default=5, help="pairs of runs (default 5)")
    parser.add_argument("--question", action="store_true",
                        help="serial runs with the tool's question against --staves 2-4 without it")
    args = parser.parse_args()
    build = pathlib.Path(args.build)
    mirrex = build / "apps/mirrex/mirrex"
    seed = build / "bench/seed_performance"
    for path in (mirrex, seed):
        if not path.is_file():
            sys.exit(f"batch: {path} is missing; build the bench preset first")

    with tempfile.TemporaryDirectory(prefix="mirrex-batch-") as scratch:
        scratch = pathlib.Path(scratch)
        seeded = scratch / "seeded.musicxml"
        subprocess.run([seed, SCORE, seeded], check=True, stdout=subprocess.DEVNULL)
        inputs = scratch / "in"
        inputs.mkdir()
        files = []
        for i in range(args.copies):
            copy = inputs / f"chorale-{i:03}.musicxml"
            shutil.copyfile(seeded, copy)
            files.append(str(copy))
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
        out = scratch / "out"

        def batch(jobs, staves=None):
            shutil.rmtree(out, ignore_errors=True)
            return [mirrex, "sync", *files, "--source", "1", "--yes", "-o", f"{out}/", "-j", str(jobs),
                    "--prefs-dir", scratch, *(["--staves", staves] if staves else [])]

        # The two runs of a pair: (label, command).
        if args.question:
            pair = [("-j 1, every staff (a question)", lambda: batch(1)),
                    ("-j 1, --staves 2-4 (no question)", lambda: batch(1, "2-4"))]
        else:
            pair = [("-j 1", lambda: batch(1)), (f"-j {args.jobs}", lambda: batch(args.jobs))]

        load_before = os.getloadavg()
        run(pair[1][1](), env)  # warm the file cache and the libraries
        first, second = [], []
        for i in range(args.rounds):
            order = [(pair[0][1], first), (pair[1][1], second)]
            for command, times in order if i % 2 == 0 else reversed(order):
                times.append(run(command(), env))
        load_after = os.getloadavg()

    ratios = [a / b for a, b in zip(first, second)]
    print(f"machine: {cpu_model()}, {os.cpu_count()} processors, load average "
          f"{load_before[0]:.1f} before and {load_after[0]:.1f} after")
    print(f"files: {args.copies} copies of {SCORE.name} with performance data on about half of the notes")
    for (label, _), times in zip(pair, (first, second)):
        print(f"{label}:  median {statistics.median(times):.2f} s ({min(times):.2f} to {max(times):.2f}), "
              f"per file {statistics.median(times) / args.copies * 1000:.1f} ms")
    print(f"{pair[0][0]} / {pair[1][0]}: median {statistics.median(ratios):.2f} "
          f"(pairs from {min(ratios):.2f} to {max(ratios):.2f})")


if __name__ == "__main__":
    main()
