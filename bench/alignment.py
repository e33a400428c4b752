#!/usr/bin/env python3
"""The alignment on the development set of performances (../shared/performances beside the project).

Runs build/bench/bench/alignment_run on every performance of the set's manifest (its score and its
perf.mid, as `mirrex import` reads them, all staves), writes PRED/nasap/PERFORMANCE.csv
(`score_id,perf_index`: the note's id and its pass, the row of perf_notes.csv) and
PERFORMANCE.time, runs the set's eval.py and prints its pooled figures with the time per
performance (reading the score and the take and aligning) and the peak memory.

    bench/alignment.py [--performances DIR] [--build DIR] [--pred DIR] [--check-reader]

--check-reader compares the MIDI reader's notes with every perf_notes.csv instead (key, onset,
offset, velocity and channel, row by row) and prints how many differ.

The set stays where it is: nothing of it is copied into the repository.
"""
import argparse
import csv
import os
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def read_csv(path):
    with open(path, newline="") as f:
        return list(csv.DictReader(f))


def score_ids(ours):
    """Our timeline notes to the set's score ids: the note's id attribute and its pass."""
    return [f'{r["id"]}-{r["pass"]}' if r["id"] else None for r in ours]


def check_reader(base, build):
    runner = os.path.join(build, "bench", "alignment_run")
    differ = total = 0
    for m in read_csv(os.path.join(base, "manifest.csv")):
        folder = os.path.join(base, m["set"], m["performance"])
        ref = read_csv(os.path.join(folder, "perf_notes.csv"))
        out = subprocess.run([runner, "--notes", os.path.join(base, m["midi"])], capture_output=True, text=True,
                             check=True).stdout
        got = list(csv.DictReader(out.splitlines()))
        if len(got) != len(ref):
            print(f'{m["performance"]}: {len(got)} notes read, {len(ref)} listed')
        for r, g in zip(ref, got):
            total += 1
            same = (r["pitch"] == g["pitch"] and r["velocity"] == g["velocity"] and r["channel"] == g["channel"]
                    and abs(float(r["onset_sec"]) - float(g["onset_sec"])) < 1e-5
                    and abs(float(r["offset_sec"]) - float(g["offset_sec"])) < 1e-5)
            differ += 0 if same else 1
    print(f"reader: {total} notes compared, {differ} differ")
    return 0 if differ == 0 else 1


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--performances", default=os.path.join(HERE, "..", "..", "shared", "performances"))
    ap.add_argument("--build", default=os.path.join(HERE, "..", "build", "bench"))
    ap.add_argument("--pred", default=None, help="folder for the predictions (default: a temporary one)")
    ap.add_argument("--check-reader", action="store_true")
    a = ap.parse_args()
    base = os.path.abspath(a.performances)
    if a.check_reader:
        return check_reader(base, a.build)
    runner = os.path.join(a.build, "bench", "alignment_run")
    pred = a.pred or tempfile.mkdtemp(prefix="alignment-pred-")
    times, peaks, refused = [], [], []
    for m in read_csv(os.path.join(base, "manifest.csv")):
        os.makedirs(os.path.join(pred, m["set"]), exist_ok=True)
        stem = os.path.join(pred, m["set"], m["performance"])
        run = subprocess.run([runner, os.path.join(base, m["score"]), os.path.join(base, m["midi"]), stem + ".run"],
                             capture_output=True, text=True)
        if run.returncode != 0:
            refused.append(f'{m["performance"]}: {run.stderr.strip()}')
            continue
        figures = dict(item.split("=") for item in run.stdout.split())
        times.append(float(figures["total"]))
        peaks.append((int(m["n_score_notes"]) + int(m["n_perf_notes"]), int(figures["peak_kb"]),
                      int(figures["align_kb"])))
        ours = read_csv(stem + ".run")
        ids = score_ids(ours)
        with open(stem + ".csv", "w", newline="") as f:
            f.write("score_id,perf_index\n")
            for r, score_id in zip(ours, ids):
                if score_id and int(r["perf_index"]) >= 0:
                    f.write(f'{score_id},{r["perf_index"]}\n')
        with open(stem + ".time", "w") as f:
            f.write(f'{figures["total"]}\n')
        os.remove(stem + ".run")
    evaluation = subprocess.run([sys.executable, os.path.join(base, "eval.py"), "--manifest",
                                 os.path.join(base, "manifest.csv"), "--pred-dir", pred],
                                capture_output=True, text=True, check=True).stdout.splitlines()
    print(evaluation[0])
    print(evaluation[-1])
    for line in refused:
        print("refused:", line)
    if times:
        print(f"seconds per performance: median {statistics.median(times):.4f}, slowest {max(times):.4f}")
        peaks.sort()
        for notes, peak, own in (peaks[0], peaks[len(peaks) // 2], peaks[-1]):
            print(f"  {notes} notes (score and take): peak {peak / 1024:.1f} MB, the alignment's own {own / 1024:.2f} MB")
    print("predictions in", pred)
    return 0


if __name__ == "__main__":
    sys.exit(main())
