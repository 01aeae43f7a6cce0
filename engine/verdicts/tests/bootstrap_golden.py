#!/usr/bin/env python3
"""Golden values for bootstrap_test.cpp, from a second, independent implementation.

It follows the written rules literally and shares no code with the engine:
xorshift* (shifts 12, 25, 27; multiplier 0x2545f4914f6cdd1d; all integer
arithmetic masked to 64 bits), uniforms from the top 53 bits, u1 raised to at
least 2.2250738585072014e-308, the cosine branch of Box-Muller only, the p
point by linear interpolation at p * (N - 1), counts rounded half away from
zero. Python floats are IEEE doubles and math uses the platform's libm.

Rerun from the repository root and paste the printed tables into the test:
    python3 engine/verdicts/tests/bootstrap_golden.py
"""

import math

MASK = (1 << 64) - 1
SEED = 0x9E3779B97F4A7C15
DRAWS = 2000


class Rng:
    def __init__(self):
        self.state = SEED

    def uniform(self):
        s = self.state
        s ^= s >> 12
        s = (s ^ (s << 25)) & MASK
        s ^= s >> 27
        self.state = s
        return (((s * 0x2545F4914F6CDD1D) & MASK) >> 11) * 2.0 ** -53

    def index(self, n):
        return math.floor(self.uniform() * n) % n

    def normal(self):
        u1 = max(self.uniform(), 2.2250738585072014e-308)
        u2 = self.uniform()
        return math.sqrt(-2.0 * math.log(u1)) * math.cos(2.0 * math.pi * u2)


def point(xs, p):
    pos = p * (len(xs) - 1)
    lo, hi = math.floor(pos), math.ceil(pos)
    return xs[lo] + (pos - lo) * (xs[hi] - xs[lo])


def half_away(x):
    return math.floor(x + 0.5) if x >= 0 else -math.floor(-x + 0.5)


def range_side(values, value, noisy):
    if len(values) < 3:
        return None
    n = len(values)
    total = 0.0
    for v in values:  # plain left-to-right sum, not math.fsum or sum()
        total += v
    m = total / n
    sq = 0.0
    for v in values:
        sq += (v - m) * (v - m)
    h = 0.9 * math.sqrt(sq / (n - 1)) * math.pow(n, -0.2)
    rng = Rng()
    draws = []
    for _ in range(DRAWS):
        x = values[rng.index(n)]
        d = x + h * rng.normal()
        e = 0.3 * rng.normal() if noisy else 0.0
        draws.append(d - (value + e))
    draws.sort()
    if point(draws, 0.1) > 0:
        return 0
    if point(draws, 0.9) < 0:
        return 1
    return 2


def places(gaps, lanes, standing):
    if len(lanes) < 3 or (isinstance(standing, list) and len(standing) < 3):
        return None
    rng = Rng()
    counts = []
    for _ in range(DRAWS):
        stop = lanes[rng.index(len(lanes))]
        stop += standing[rng.index(len(standing))] if isinstance(standing, list) else standing
        c = 0
        for g in gaps:
            if stop > g + 0.3 * rng.normal():
                c += 1
        counts.append(float(c))
    counts.sort()
    raw = [point(counts, p) for p in (0.1, 0.5, 0.9)]
    return [half_away(r) for r in raw], raw


def main():
    rng = Rng()
    print("// uniforms")
    for _ in range(4):
        print(f"  {rng.uniform()!r},")
    rng = Rng()
    print("// normals")
    for _ in range(4):
        print(f"  {rng.normal()!r},")
    rng = Rng()
    print("// indices into 7")
    print("  " + ", ".join(str(rng.index(7)) for _ in range(12)))

    print("// range sides: values, noisy, then each value where the answer changes (0.001 grid)")
    for values, noisy in (([1.0, 1.2, 1.4], True), ([1.0, 1.2, 1.4], False),
                          ([0.8, 1.9, 1.1, 1.6, 0.7, 2.4], True)):
        last = range_side(values, 0.0, noisy)
        print(f"  {values} noisy={noisy}: from 0.0 -> {last}")
        for k in range(1, 61):  # a coarse 0.05 grid, then the change pinned to 0.001
            side = range_side(values, k / 20.0, noisy)
            if side == last:
                continue
            for j in range(k * 50 - 49, k * 50 + 1):
                if range_side(values, j / 1000.0, noisy) == side:
                    print(f"  {values} noisy={noisy}: from {j / 1000.0!r} -> {side}")
                    break
            last = side

    print("// places: one gap against a fixed 25 s stop; the gap where the count of")
    print("// zero draws is exactly 200 (10 % point 0.9) and 1000 (50 % point 0.5)")
    for wanted, start, step in ((200, 24.0, 1e-3), (1000, 24.99, 1e-5)):
        for k in range(0, 2001):
            g = start + k * step
            rng = Rng()
            zeros = 0
            for _ in range(DRAWS):
                rng.index(3)
                if not 25.0 > g + 0.3 * rng.normal():
                    zeros += 1
            if zeros == wanted:
                print(f"  gap {g!r}: {places([g], [22.0, 22.0, 22.0], 3.0)}")
                break

    print("// places: gaps, lanes, standing -> rounded (raw)")
    cases = (
        ([5.0, 12.0, 30.0], [21.0, 22.0, 23.5], [3.0, 2.5, 4.0]),
        ([24.0, 24.5, 25.0, 25.5, 26.0, 27.0], [20.0, 21.0, 22.5, 21.5], [3.0, 4.0, 3.5]),
        ([24.0, 24.5, 25.0, 25.5, 26.0, 27.0], [20.0, 21.0, 22.5, 21.5], 3.5),
        ([25.2, 25.3, 25.4], [22.0, 22.0, 22.0], 3.2),
        ([], [20.0, 21.0, 22.0], 3.0),
    )
    for gaps, lanes, standing in cases:
        print(f"  {gaps} {lanes} {standing} -> {places(gaps, lanes, standing)}")


if __name__ == "__main__":
    main()
