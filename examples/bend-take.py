#!/usr/bin/env python3
"""Bends a Standard MIDI File as a player bends what they play, to make an example take.

    examples/bend-take.py IN.mid OUT.mid [--seed N] [--wrong N] [--drop N]

Every event moves through a rubato that slows into the end of each four-bar phrase and takes the
time back after it (in 4/4 at 1024 ticks to the quarter, as `mirrex render` writes); each note
starts up to 24 ticks early or late; velocities swell toward the middle of each phrase, with a
little of the player's unevenness. --wrong N strikes the N-th note (from 1, in the file's order) a
semitone higher, --drop N leaves the N-th out, as players slip. The same seed gives the same take. Only the standard library;
written for the files our MIDI writer makes (it reads running status and meta and system events
all the same).
"""
import argparse
import math
import random
import struct
import sys

PHRASE = 4 * 4 * 1024  # ticks: four bars of 4/4
RUBATO = 0.22          # how much slower the slowest moment of a phrase is


def varlen(data, at):
    value = 0
    while True:
        byte = data[at]
        at += 1
        value = (value << 7) | (byte & 0x7F)
        if byte < 0x80:
            return value, at


def put_varlen(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.insert(0, 0x80 | (value & 0x7F))
        value >>= 7
    return bytes(out)


def read_track(data):
    """The track's events as [tick, bytes] with their status written out."""
    events, at, tick, status = [], 0, 0, None
    while at < len(data):
        delta, at = varlen(data, at)
        tick += delta
        if data[at] >= 0x80:
            status = data[at]
            at += 1
        if status == 0xFF:
            kind = data[at]
            length, end = varlen(data, at + 1)
            events.append([tick, bytes([0xFF, kind]) + put_varlen(length) + data[end:end + length]])
            at = end + length
            status = None
        elif status in (0xF0, 0xF7):
            length, end = varlen(data, at)
            events.append([tick, bytes([status]) + put_varlen(length) + data[end:end + length]])
            at = end + length
            status = None
        else:
            size = 1 if status & 0xF0 in (0xC0, 0xD0) else 2
            events.append([tick, bytes([status]) + data[at:at + size]])
            at += size
    return events


def warp(tick):
    """The player's time for a written tick: slower toward each phrase's end (sin^2 of its place)."""
    return round(tick + RUBATO * (tick / 2 - PHRASE / (4 * math.pi) * math.sin(2 * math.pi * tick / PHRASE)))


def slip(events, number, change):
    """Changes the number-th note (from 1) of the track: its note-on and the note-off that ends it."""
    count = 0
    for i, on in enumerate(events):
        if on[1][0] & 0xF0 == 0x90 and on[1][2] > 0:
            count += 1
            if count == number:
                for off in events[i + 1:]:
                    ends = off[1][0] & 0xF0 == 0x80 or (off[1][0] & 0xF0 == 0x90 and off[1][2] == 0)
                    if ends and off[1][0] & 0x0F == on[1][0] & 0x0F and off[1][1] == on[1][1]:
                        change(on, off)
                        return


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("input")
    ap.add_argument("output")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--wrong", type=int, default=0, help="strike this note (from 1) a semitone higher")
    ap.add_argument("--drop", type=int, default=0, help="leave this note (from 1) out")
    a = ap.parse_args()
    rng = random.Random(a.seed)
    data = open(a.input, "rb").read()
    if data[:4] != b"MThd":
        sys.exit(f"{a.input}: not a Standard MIDI File")
    header_length = struct.unpack(">I", data[4:8])[0]
    out = bytearray(data[:8 + header_length])
    at = 8 + header_length
    while at + 8 <= len(data):
        kind, length = data[at:at + 4], struct.unpack(">I", data[at + 4:at + 8])[0]
        chunk = data[at + 8:at + 8 + length]
        at += 8 + length
        if kind != b"MTrk":
            out += data[at - 8 - length:at]
            continue
        events = read_track(chunk)
        slip(events, a.wrong, lambda on, off: (on.__setitem__(1, bytes([on[1][0], on[1][1] + 1, on[1][2]])),
                                               off.__setitem__(1, bytes([off[1][0], off[1][1] + 1, off[1][2]]))))
        slip(events, a.drop, lambda on, off: (events.remove(on), events.remove(off)))
        for event in events:
            status = event[1][0]
            if status & 0xF0 == 0x90 and event[1][2] > 0:
                place = (event[0] % PHRASE) / PHRASE
                swell = 0.78 + 0.42 * math.sin(math.pi * place)
                velocity = round(event[1][2] * swell + rng.gauss(0, 4))
                event[1] = bytes([status, event[1][1], max(1, min(127, velocity))])
                event[0] = max(0, event[0] + rng.randint(-24, 24))
            event[0] = warp(event[0])
        events.sort(key=lambda e: e[0])  # stable: at one tick the order stays
        track, last = bytearray(), 0
        for tick, payload in events:
            track += put_varlen(tick - last) + payload
            last = tick
        out += b"MTrk" + struct.pack(">I", len(track)) + track
    open(a.output, "wb").write(out)


if __name__ == "__main__":
    main()
