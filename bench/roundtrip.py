#!/usr/bin/env python3
"""The round trip on the development set of performances (../shared/performances beside the project).

For every performance of the set's manifest: `mirrex import SCORE perf.mid --tempo -o IMPORTED --report json`,
then `mirrex render IMPORTED -o RENDER.mid`, then build/bench/bench/roundtrip_run names the render's notes
by the notes they sound. Each note the import matched on pass 1 is compared with the performed note it
was matched to (but sounds of one key that start together on one channel, which a MIDI file holds
as one note): the velocity must come back exactly, and the onset error is measured after taking out one
shift per stretch of the take that plays pass 1 without a break (the render starts at its first bar line,
the take where the player started, and the render plays each repeated passage once, where the take's
clock ran on through the other passes). Prints the figures per performance and pooled.

    bench/roundtrip.py [--performances DIR] [--build DIR] [--keep DIR]

The set stays where it is: only files made from it go to a temporary folder (or --keep DIR).
"""
import argparse
import csv
import json
import os
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def read_csv(path):
    with open(path, newline="") as f:
        return list(csv.DictReader(f))


def run(args):
    return subprocess.run(args, capture_output=True, text=True)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--performances", default=os.path.join(HERE, "..", "..", "shared", "performances"))
    ap.add_argument("--build", default=os.path.join(HERE, "..", "build", "bench"))
    ap.add_argument("--keep", default=None, help="folder for the imported scores and renders")
    a = ap.parse_args()
    base = os.path.abspath(a.performances)
    mirrex = os.path.join(a.build, "apps", "mirrex", "mirrex")
    runner = os.path.join(a.build, "bench", "roundtrip_run")
    work = a.keep or tempfile.mkdtemp(prefix="roundtrip-")
    os.makedirs(work, exist_ok=True)
    pooled_errors, velocity_total, velocity_same, failed = [], 0, 0, []
    print(f'{"performance":58} {"notes":>6} {"velocity exact":>14} {"median ms":>9} {"p90 ms":>7}')
    for m in read_csv(os.path.join(base, "manifest.csv")):
        name = m["performance"]
        score, take = os.path.join(base, m["score"]), os.path.join(base, m["midi"])
        imported = os.path.join(work, name + ".musicxml")
        render = os.path.join(work, name + ".mid")
        done = run([mirrex, "import", score, take, "--tempo", "-o", imported, "--report", "json"])
        if done.returncode != 0:
            failed.append(f"{name}: import: {done.stderr.strip()}")
            continue
        report = json.loads(done.stdout)
        done = run([mirrex, "render", imported, "-o", render])
        if done.returncode != 0:
            failed.append(f"{name}: render: {done.stderr.strip()}")
            continue
        done = run([runner, imported, render])
        if done.returncode != 0:
            failed.append(f"{name}: roundtrip_run: {done.stderr.strip()}")
            continue
        rendered = {r["id"]: r for r in csv.DictReader(done.stdout.splitlines())}
        # The matches in take order, cut where the take leaves pass 1.
        stretches, current = [], []
        for match in sorted(report["matches"], key=lambda r: r["performed"]["onset"]):
            if match["pass"] != 1:
                if current:
                    stretches.append(current)
                current = []
                continue
            # Sounds of one key that start together are one note in a MIDI file: left out.
            if match["id"] in rendered and rendered[match["id"]]["shared"] == "0":
                current.append(match)
        if current:
            stretches.append(current)
        errors, total, same = [], 0, 0
        for stretch in stretches:
            gaps = [float(rendered[x["id"]]["onset"]) - x["performed"]["onset"] for x in stretch]
            shift = statistics.median(gaps)
            errors += [abs(g - shift) * 1000 for g in gaps]
            for x in stretch:
                total += 1
                same += int(rendered[x["id"]]["velocity"]) == x["performed"]["velocity"]
        pooled_errors += errors
        velocity_total += total
        velocity_same += same
        if errors:
            errors.sort()
            print(f"{name:58} {total:6} {same / total:14.4%} {statistics.median(errors):9.2f} "
                  f"{errors[int(0.9 * (len(errors) - 1))]:7.2f}")
    for line in failed:
        print(line, file=sys.stderr)
    if pooled_errors:
        pooled_errors.sort()
        print(f'{"pooled":58} {velocity_total:6} {velocity_same / velocity_total:14.4%} '
              f"{statistics.median(pooled_errors):9.2f} {pooled_errors[int(0.9 * (len(pooled_errors) - 1))]:7.2f}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
