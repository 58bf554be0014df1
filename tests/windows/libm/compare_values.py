# SPDX-License-Identifier: MIT
"""Compares libm_values' output from Linux with the Windows build's: per function, how many results
differ and by how many units in the last place at most; for the long runs, the first frame whose
state differs.

Usage: compare_values.py LINUX_OUTPUT WINDOWS_OUTPUT
"""
import struct
import sys

# The columns of a sample line that hold a function's result (hex bits of a double).
NAMES = {2: "sin", 3: "cos", 5: "atan", 7: "sqrt", 8: "pow(x, 2)"}


def ulps(a, b):
    def key(h):
        v = int(h, 16)
        return v if v < 1 << 63 else (1 << 63) - v
    return abs(key(a) - key(b))


def value(h):
    return struct.unpack("<d", struct.pack("<Q", int(h, 16)))[0]


def main(linux_path, windows_path):
    with open(linux_path) as f:
        lin = f.read().split("\n")
    with open(windows_path) as f:
        win = f.read().split("\n")
    stats = {n: [0, 0, 0, 0.0] for n in NAMES.values()}  # differing, max ulp, samples, max |difference|
    first = {}
    runs = set()
    for line, other in zip(lin, win):
        if not line:
            continue
        a, b = line.split(), other.split()
        if a[0] == "run":
            if a[3] != b[3] and a[1] not in first:
                first[a[1]] = int(a[2])
            runs.add(a[1])
            continue
        for col, name in NAMES.items():
            s = stats[name]
            s[2] += 1
            if a[1] != b[1] or a[4] != b[4] or a[6] != b[6]:
                raise SystemExit("inputs differ: " + line)
            if a[col] != b[col]:
                s[0] += 1
                s[1] = max(s[1], ulps(a[col], b[col]))
                s[3] = max(s[3], abs(value(a[col]) - value(b[col])))
    for name, (diff, worst, n, gap) in stats.items():
        print(f"{name}: {diff} of {n} results differ from glibc's, by at most {worst} ulp, {gap:.3g} absolute")
    print(f"long runs: {len(first)} of {len(runs)} leave Linux's trajectory" +
          (", at frames " + ", ".join(str(v) for v in sorted(first.values())) if first else ""))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
