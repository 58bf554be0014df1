#!/usr/bin/env bash
# Compares the Windows build's mathematics with Linux's: builds libm_values.cpp against a Linux build's
# libraries and a Windows build's, runs the first directly and the second under wine, and reports, per
# function, how many results differ and by how many units in the last place at most, and for each long
# run at 360 x 35 the first frame whose state differs.
# Usage: compare.sh LINUX_BUILD WINDOWS_BUILD [SAMPLES RUNS FRAMES]   (e.g. build/release build/windows)
set -euo pipefail
here=$(cd "$(dirname "$0")/../../.." && pwd)
linux=$(realpath "$1")
windows=$(realpath "$2")
shift 2
source "$here/scripts/lib/wine.sh"
work=$(mktemp -d)
trap 'stop_wine; rm -rf "$work"' EXIT
flags=(-std=c++20 -O2 -ffp-contract=off -I"$here")
libs() { echo "$1/tests/support/libfixtures.a $1/sim/libsim.a $1/platform/libplatform.a"; }
# shellcheck disable=SC2046
g++ "${flags[@]}" "$here/tests/windows/libm/libm_values.cpp" $(libs "$linux") -o "$work/linux"
# shellcheck disable=SC2046
x86_64-w64-mingw32-g++-posix "${flags[@]}" -static "$here/tests/windows/libm/libm_values.cpp" \
  $(libs "$windows") -fstack-protector-strong -o "$work/windows.exe"
"$work/linux" "$@" >"$work/linux.txt"
start_wine_prefix "$work/wine"
unset DISPLAY
wine "$work/windows.exe" "$@" 2>/dev/null | tr -d '\r' >"$work/windows.txt"
python3 - "$work/linux.txt" "$work/windows.txt" <<'PY'
import struct, sys
def ulps(a, b):
    def key(h):
        v = int(h, 16)
        return v if v < 1 << 63 else (1 << 63) - v
    return abs(key(a) - key(b))
lin = open(sys.argv[1]).read().split("\n")
win = open(sys.argv[2]).read().split("\n")
names = {2: "sin", 3: "cos", 5: "atan", 7: "sqrt", 8: "pow(x, 2)"}
stats = {n: [0, 0, 0, 0.0] for n in names.values()}  # differing, max ulp, samples, max |difference|
value = lambda h: struct.unpack("<d", struct.pack("<Q", int(h, 16)))[0]
first = {}
for l, w in zip(lin, win):
    if not l:
        continue
    a, b = l.split(), w.split()
    if a[0] == "run":
        if a[3] != b[3] and a[1] not in first:
            first[a[1]] = int(a[2])
        first.setdefault("runs", set()).add(a[1])
        continue
    for col, name in names.items():
        s = stats[name]
        s[2] += 1
        if a[1] != b[1] or a[4] != b[4] or a[6] != b[6]:
            raise SystemExit("inputs differ: " + l)
        if a[col] != b[col]:
            s[0] += 1
            s[1] = max(s[1], ulps(a[col], b[col]))
            s[3] = max(s[3], abs(value(a[col]) - value(b[col])))
for name, (diff, worst, n, gap) in stats.items():
    print(f"{name}: {diff} of {n} results differ from glibc's, by at most {worst} ulp, {gap:.3g} absolute")
runs = first.pop("runs", set())
print(f"long runs: {len(first)} of {len(runs)} leave Linux's trajectory" +
      (", at frames " + ", ".join(str(v) for v in sorted(first.values())) if first else ""))
PY
