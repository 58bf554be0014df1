#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The program's window against its floor, on X11 under an Xvfb of its own: window_bench (the program's
# MainWindow) and window_floor (a bare Qt program drawing the same picture from the same simulation with
# the same timers, by full repaints and by dirty tiles) in turn on the same CPUs, for each load of
# loads.h: 360 asteroids moving on the screen, the same as tiny discs three "Zoom -" clicks out, 360
# asteroids x 35 stars, and a start with nothing in it (nothing moving). ROUNDS rounds, interleaved,
# so that both see the same machine;
# prints every run, then the medians and the ratios program / floor, the floor being the cheaper of its
# two ways for that load, and program / the tile floor alone. CPU is the process's own (getrusage, every
# thread). Then, where valgrind is installed, the instructions of the program and of the tile floor per
# frame for the COUNTED loads under callgrind (only the measured span counted, every thread), which a
# shared machine does not blur; last, the program's wakeups when nothing moves (wakeups.sh).
# Usage: bench/window/floor.sh [BUILD_DIR]   (default build/release; builds what it runs)
#   ROUNDS (default 5), SECONDS_PER_RUN (default 8), CPUS (taskset list, default 2,3);
#   COUNTED (loads counted under callgrind, default "tiny"; "" for none), COUNT_ROUNDS (default 3),
#   COUNT_SECONDS (default 10);
#   WINDOW_BENCH=PATH measures another build's window_bench (an older commit's) against this floor
set -euo pipefail
source "$(dirname "$0")/../../scripts/lib/e2e.sh"
source "$(dirname "$0")/../../scripts/lib/xvfb.sh"
cd "$(dirname "$0")/../.."
build=${1:-build/release}
rounds=${ROUNDS:-5}
seconds=${SECONDS_PER_RUN:-8}
cpus=${CPUS:-2,3}
require_tools Xvfb taskset
if [ -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DATTRAZIONE_BUILD_BENCH=ON >/dev/null
else
  cmake --preset release -DATTRAZIONE_BUILD_TESTS=OFF -DATTRAZIONE_BUILD_BENCH=ON >/dev/null
fi
cmake --build "$build" -j4 --target window_bench window_floor >/dev/null
bench=${WINDOW_BENCH:-$build/bench/window/window_bench}
floor=$build/bench/window/window_floor

make_work_dir
stop_on_exit xvfb_pid
# Each run gets a minute more than it needs: on a shared machine an X server can stop answering.
limit=$((seconds + 60))

cpu_of() { sed -n 's/^process CPU over .*: \([0-9.]*\)% of one core/\1/p' "$1"; }
passes_of() { sed -n 's/^passes.* median \([0-9.]*\) ms.*/\1/p' "$1"; }
# median FILE...: the median of the numbers in the files, one a file.
median() { cat "$@" | sort -g | awk 'NF { v[++n] = $1 } END { if (n == 0) print "-"; else if (n % 2) print v[(n + 1) / 2]; else print (v[n / 2] + v[n / 2 + 1]) / 2 }'; }

loads=(moving tiny load empty)
echo "CPUs $cpus, $rounds rounds of ${seconds} s runs; % of one core"
for round in $(seq "$rounds"); do
  start_xvfb "$work" 1280x1024  # a fresh one each round (it stops the last)
  for load in "${loads[@]}"; do
    line="round $round, $load:"
    for who in program full tiles; do
      out=$work/$load-$who-$round
      case $who in
        program) command=("$bench" --load "$load") ;;
        *) command=("$floor" --load "$load" --repaint "$who") ;;
      esac
      # Once more on a fresh X server if it failed: where other jobs start X servers too, one may take
      # over our display.
      timeout -k 5 "$limit" taskset -c "$cpus" "${command[@]}" --seconds "$seconds" >"$out" 2>/dev/null ||
        { start_xvfb "$work" 1280x1024 &&
          timeout -k 5 "$limit" taskset -c "$cpus" "${command[@]}" --seconds "$seconds" >"$out" 2>/dev/null; } ||
        echo "(round $round: $who on $load failed twice; left out)"
      cpu_of "$out" >"$out.cpu"
      passes_of "$out" >"$out.passes"
      line="$line $who $(cat "$out.cpu")% (passes $(cat "$out.passes") ms)"
    done
    echo "$line"
  done
  timeout -k 5 "$limit" taskset -c "$cpus" "$floor" --load load --paced --seconds "$seconds" >"$work/paced-$round" || true
  passes_of "$work/paced-$round" >"$work/paced-$round.passes"
  echo "round $round, physics of 360 x 35 paced at 40 Hz without a window: $(cat "$work/paced-$round.passes") ms"
done

echo
echo "######## Medians over $rounds rounds"
printf '| %-8s | %-9s | %-11s | %-12s | %-15s | %-15s | %-24s |\n' load program "floor full" "floor tiles" "program / floor" "program / tiles" "passes program / floor"
for load in "${loads[@]}"; do
  program=$(median "$work/$load"-program-*.cpu)
  full=$(median "$work/$load"-full-*.cpu)
  tiles=$(median "$work/$load"-tiles-*.cpu)
  best=$(awk -v a="$full" -v b="$tiles" 'BEGIN { print (a < b) ? a : b }')
  ratio=$(awk -v p="$program" -v f="$best" 'BEGIN { printf "%.2f", p / f }')
  against_tiles=$(awk -v p="$program" -v f="$tiles" 'BEGIN { printf "%.2f", p / f }')
  passes="$(median "$work/$load"-program-*.passes) / $(median "$work/$load"-full-*.passes) ms"
  printf '| %-8s | %-9s | %-11s | %-12s | %-15s | %-15s | %-24s |\n' "$load" "$program%" "$full%" "$tiles%" "$ratio" "$against_tiles" "$passes"
done
for load in "${loads[@]}"; do
  line="program / tiles, $load, round by round:"
  for round in $(seq "$rounds"); do
    line="$line $(awk -v p="$(cat "$work/$load-program-$round.cpu")" -v f="$(cat "$work/$load-tiles-$round.cpu")" \
      'BEGIN { if (p == "" || f == "" || f == 0) print "-"; else printf "%.2f", p / f }')"
  done
  echo "$line"
done
echo "physics of 360 x 35 paced at 40 Hz without a window: $(median "$work"/paced-*.passes) ms a frame"
echo "(passes: the program's include the due check, the canvas's bookkeeping and the description after them; wall time on pinned CPUs, medians of medians)"

counted=${COUNTED-tiny}
if [ -n "$counted" ] && command -v valgrind >/dev/null; then
  count_rounds=${COUNT_ROUNDS:-3}
  count_seconds=${COUNT_SECONDS:-10}
  echo
  echo "######## Instructions per frame under callgrind ($count_rounds rounds of ${count_seconds} s spans)"
  # instructions FILE: what callgrind counted (the measured span); frames_of FILE: the span's frames.
  instructions() { sed -n 's/^==[0-9]*== Collected : \([0-9]*\)$/\1/p' "$1" | sort -n | tail -n 1; }
  frames_of() { sed -n 's/^frames: \([0-9]*\),.*/\1/p; s/^passes per frame in the window: .* over \([0-9]*\) frames$/\1/p' "$1"; }
  for load in $counted; do
    for round in $(seq "$count_rounds"); do
      start_xvfb "$work" 1280x1024
      line="round $round, $load:"
      for who in program tiles; do
        case $who in
          program) command=("$bench" --load "$load") ;;
          *) command=("$floor" --load "$load" --repaint tiles) ;;
        esac
        out=$work/count-$load-$who-$round
        # The span's own frames are its denominator: under callgrind both run several times slower.
        timeout -k 5 $((count_seconds * 4 + 120)) taskset -c "$cpus" valgrind --tool=callgrind \
          --collect-atstart=no --callgrind-out-file=/dev/null --log-file="$out.log" \
          "${command[@]}" --seconds "$count_seconds" >"$out" 2>/dev/null || true
        awk -v i="$(instructions "$out.log")" -v f="$(frames_of "$out")" \
          'BEGIN { if (i == "" || f == "" || f == 0) print "-"; else printf "%.0f\n", i / f }' >"$out.per-frame"
        line="$line $who $(cat "$out.per-frame") ($(frames_of "$out") frames)"
      done
      ratio=$(awk -v p="$(cat "$work/count-$load-program-$round.per-frame")" \
        -v f="$(cat "$work/count-$load-tiles-$round.per-frame")" \
        'BEGIN { if (p == "-" || f == "-") print "-"; else printf "%.2f", p / f }')
      echo "$line; program / tiles $ratio"
    done
  done
fi

echo
echo "######## Wakeups of the program when nothing moves"
ATTRAZIONE_CONTROLS=${ATTRAZIONE_CONTROLS:-$build/controls.sh} bench/window/wakeups.sh "$build"
