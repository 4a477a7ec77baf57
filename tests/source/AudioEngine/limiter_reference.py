#!/usr/bin/env python3
"""Reference of the half-wave limiter's arithmetic, written independently of the C++ code.

Usage: limiter_reference.py RATE CHANNELS GAIN_DB CEILING_DB SOFTNESS_STEP IN OUT

IN holds CHANNELS runs of 32-bit little-endian floats, one channel after another. OUT receives the
same layout: per channel the samples produced while streaming followed by those of the flush. The
script prints "<produced> <flushed>" (frames per channel).

Every value the limiter keeps is a 32-bit float; a product or quotient of two floats is exact or
correctly rounded in double, so rounding it once to float gives the float operation's result.
"""
import math
import sys
from array import array

RELEASE = [0.1, 0.04, 0.02, 0.01, 0.008, 0.007, 0.006, 0.005, 0.004, 0.003, 0.002]
EMPTY = 3.4028235e38

_cell = array("f", [0.0])


def f32(x):
    _cell[0] = x
    return _cell[0]


def down_one(g):
    """The next float below a positive float."""
    bits = array("I", array("f", [g]).tobytes())[0]
    return array("f", array("I", [bits - 1]).tobytes())[0]


RELEASE = [f32(v) for v in RELEASE]
THRESHOLD = f32(0.00001)
# A float product smaller than this rounds to zero.
UNDERFLOW = 2.0 ** -150


class Channel:
    def __init__(self, length):
        self.ring = array("f", [EMPTY] * length)
        self.wp = 0
        self.written = 0
        self.prev = 0.0
        self.start = -1
        self.count = 0
        self.env = 1.0
        self.rc = 0
        self.log_peak = 0.0
        self.releasing = False


class Limiter:
    def __init__(self, rate, channels, gain_db, ceiling_db, step):
        self.L = rate // 8
        self.gain = f32(10.0 ** (gain_db / 20.0))
        self.ceiling = f32(10.0 ** (ceiling_db / 20.0))
        self.soft = RELEASE[max(0, min(10, int(step + 5)))]
        self.lines = [Channel(self.L) for _ in range(channels)]
        self.started = False

    def close(self, ch):
        L = self.L
        idx = [(ch.start + k) % L for k in range(ch.count)]
        ring = ch.ring
        u = max(abs(ring[i]) for i in idx)
        G = self.gain
        a = f32(u * G)
        w = ch.env
        if a > w:
            ch.log_peak = f32(math.log(a))
            b = f32(0.5 * w + 0.5 * a)
            ch.env = b
            ch.rc = 0
            ch.releasing = True
        else:
            ch.rc += 1
            if ch.releasing:
                b = f32(math.exp(ch.log_peak / (ch.rc * self.soft + 1.0)))
                ch.env = b
                if abs(b - 1.0) < 0.005:
                    ch.env = 1.0
                    ch.releasing = False
                    b = 1.0
            else:
                b = 1.0
        m = max(a, b)
        if not m > THRESHOLD:
            return
        g = f32(G / m)
        if f32(u * g) > self.ceiling:
            g = f32(self.ceiling / u)
            while g > 0.0 and f32(u * g) > self.ceiling:
                g = down_one(g)
        if g != 1.0:
            for i in idx:
                ring[i] = ring[i] * g

    def process(self, channels):
        n = len(channels[0])
        if n == 0:
            return [[] for _ in channels]
        if not self.started:
            self.started = True
            for ch, data in zip(self.lines, channels):
                ch.prev = 1.0 if data[0] == 0.0 else -data[0]
        L = self.L
        longest = L - 1
        outs = []
        for ch, data in zip(self.lines, channels):
            ring = ch.ring
            out = []
            for x in data:
                slot = ch.wp
                ring[slot] = x
                h = ch.prev
                ch.prev = x
                ch.wp = slot + 1 if slot + 1 < L else 0
                ch.written += 1
                p = x * h
                crossing = h != 0.0 and (p <= 0.0 or abs(p) <= UNDERFLOW)
                if crossing or ch.count >= longest:
                    if ch.start >= 0 and ch.count > 0:
                        self.close(ch)
                    ch.start = slot
                    ch.count = 1
                elif ch.start >= 0:
                    ch.count += 1
                if ch.written >= L:
                    out.append(ring[ch.wp])
            outs.append(out)
        return outs

    def flush(self):
        held = min(self.lines[0].written, self.L)
        if held < 1:
            return [[] for _ in self.lines]
        zeros = [0.0] * (self.L - 1)
        return self.process([zeros for _ in self.lines])


def main():
    rate, channels = int(sys.argv[1]), int(sys.argv[2])
    gain_db, ceiling_db, step = float(sys.argv[3]), float(sys.argv[4]), float(sys.argv[5])
    raw = array("f")
    with open(sys.argv[6], "rb") as f:
        raw.frombytes(f.read())
    if sys.byteorder != "little":
        raw.byteswap()
    frames = len(raw) // channels
    data = [raw[c * frames:(c + 1) * frames].tolist() for c in range(channels)]
    lim = Limiter(rate, channels, gain_db, ceiling_db, step)
    produced = lim.process(data)
    flushed = lim.flush()
    result = array("f")
    for c in range(channels):
        result.extend(produced[c])
        result.extend(flushed[c])
    if sys.byteorder != "little":
        result.byteswap()
    with open(sys.argv[7], "wb") as f:
        f.write(result.tobytes())
    print(len(produced[0]), len(flushed[0]))


if __name__ == "__main__":
    main()
