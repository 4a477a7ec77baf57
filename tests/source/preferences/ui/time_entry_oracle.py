#!/usr/bin/python3
# An independent reading of what a time entry's text and steps are worth in sample frames, written
# from the entry's rules alone: one JSON case per input line, one number per output line.
#   {"kind": "value", "format": f, "sr": r, "fps": p, "tempo": t, "tpq": q, "bpb": b, "unit": u, "text": s}
#   {"kind": "step", "format": f, "sr": r, "fps": p, ..., "field": id, "steps": n}
import json
import math
import re
import sys

CLOCK, TIMECODE, SAMPLES, BARS = 0x1, 0x2, 0x4, 0x8
HOURS, MINUTES, SECONDS, MS, US = 0x40, 0x80, 0x100, 0x200, 0x400
QUARTER, HUNDREDTH, FRAMES, FROM_ONE, ABSOLUTE = 0x800, 0x1000, 0x3C0000, 0x400000, 0x1000000


def family(fmt):
    for bit in (CLOCK, TIMECODE, SAMPLES, BARS):
        if fmt & bit:
            return bit
    return 0


def bars_to_seconds(c, bars, beats, ticks):
    tpb = c["tpq"] * 4 / c["unit"]
    return (ticks + beats * tpb + bars * c["bpb"] * tpb) / c["tpq"] / c["tempo"] * 60


def value(c):
    fmt, sr, fps, text = c["format"], c["sr"], c["fps"], c["text"]
    sign = -1 if text.strip().startswith("-") else 1
    nums = [int(x) for x in re.findall(r"[0-9]+", text)]
    fam = family(fmt)
    if fam == CLOCK:
        unit = {HOURS: 3600 * sr, MINUTES: 60 * sr, SECONDS: sr, MS: sr * 0.001, US: sr * 0.000001, SAMPLES: 1}
        # The units the text names; a range may leave out some of the format's.
        labelled = re.findall(r"([0-9]+)\s*(smp|ms|us|mn|h|s)(?![a-z])", text)
        if labelled:
            by_label = {"h": HOURS, "mn": MINUTES, "s": SECONDS, "ms": MS, "us": US, "smp": SAMPLES}
            return sign * sum(int(v) * unit[by_label[label]] for v, label in labelled)
        fields = [b for b in (HOURS, MINUTES, SECONDS, MS, US, SAMPLES) if fmt & b]
        return sign * sum(v * unit[f] for f, v in zip(fields, nums))
    if fam == TIMECODE:
        if fmt & ABSOLUTE:
            return sign * nums[0] * sr / fps
        fields = [HOURS, MINUTES, SECONDS, FRAMES]
        if fmt & QUARTER:
            fields.append(QUARTER)
        elif fmt & HUNDREDTH:
            fields.append(HUNDREDTH)
        unit = {HOURS: 3600 * sr, MINUTES: 60 * sr, SECONDS: sr, FRAMES: sr / fps, QUARTER: 0.25 * sr / fps,
                HUNDREDTH: 0.01 * sr / fps}
        return sign * sum(v * unit[f] for f, v in zip(fields, nums))
    if fam == SAMPLES:
        return sign * nums[0]
    if fam == BARS:
        bars, beats, ticks = nums[0], nums[1], nums[2]
        if fmt & FROM_ONE:
            bars, beats = bars - 1, beats - 1
        return sign * sr * (bars_to_seconds(c, bars, 0, 0) + bars_to_seconds(c, 0, beats, 0) +
                            bars_to_seconds(c, 0, 0, ticks))
    return 0


def step(c):
    fmt, sr, fps, field, n = c["format"], c["sr"], c["fps"], c["field"], c["steps"]
    whole = math.trunc(sr)
    fam = family(fmt)
    if fam in (CLOCK, TIMECODE) and field in (HOURS, MINUTES, SECONDS):
        return n * whole * {HOURS: 3600, MINUTES: 60, SECONDS: 1}[field]
    if fam == CLOCK:
        return {MS: n * sr * 0.001, US: n * sr * 0.000001, SAMPLES: n}.get(field, 0)
    if fam == TIMECODE:
        if fmt & ABSOLUTE:
            return n * sr / fps
        # Round half away from zero, as the entry does.
        r = lambda x: math.copysign(math.floor(abs(x) + 0.5), x)
        return {FRAMES: r(sr / fps * n), HUNDREDTH: r(sr * 0.01 / fps * n), QUARTER: r(sr * 0.25 / fps * n)}.get(field, 0)
    if fam == SAMPLES:
        return n
    if fam == BARS:
        return n * sr * {1: bars_to_seconds(c, 1, 0, 0), 2: bars_to_seconds(c, 0, 1, 0),
                         3: bars_to_seconds(c, 0, 0, 1)}.get(field, 0)
    return 0


for line in sys.stdin:
    if line.strip():
        case = json.loads(line)
        print(repr(float(value(case) if case["kind"] == "value" else step(case))))
