#!/usr/bin/env bash
# Prints the graph paper's rows of the speed table (bench/table.sh), each beside its floor measured
# in the same run:   bench/graph_rows.sh BUILD_DIR
set -euo pipefail

build=$(cd "${1:-build/release}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Only the timed gestures and the cold start, not the per-function benchmark runs.
"$build/bench/graph_redraw" --benchmark_filter=NONE >"$work/redraw.txt" 2>/dev/null
"$build/bench/graph_export" --benchmark_filter=NONE >"$work/export.txt" 2>/dev/null

figure() { sed -n "s/^figure $1 //p" "$2"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf (b > 0 ? "%.2f×" : "-"), a / b}'; }

drag=$(figure graph-drag-ms-median "$work/redraw.txt")
frame=$(figure graph-floor-frame-ms-median "$work/redraw.txt")
trace=$(figure graph-trace-step-ms-median "$work/redraw.txt")
png=$(figure graph-png-cold-ms-best "$work/export.txt")
shot=$(figure graph-shot-cold-ms-best "$work/export.txt")
gnuplot=$(figure gnuplot-png-ms-best "$work/export.txt")

printf '| pan: a whole drag (press, move, release), six curves (median) | %s ms | %s ms (one frame drawn straight with cairo) | %s | ≤ 1.2× |\n' \
  "$drag" "$frame" "$(ratio "$drag" "$frame")"
printf '| trace step, six curves (median) | %s ms | 0.2 ms (the goal) | %s | ≤ 0.2 ms |\n' \
  "$trace" "$(ratio "$trace" 0.2)"
if [ -n "$png" ] && [ -n "$gnuplot" ]; then
  printf '| six-curve PNG from a cold start, whole process (best of 10) | %s ms | %s ms (gnuplot, whole process) | %s | ≤ 1.0× |\n' \
    "$png" "$gnuplot" "$(ratio "$png" "$gnuplot")"
  printf '| — the same paper as a screen shot, the whole screen drawn (best of 10) | %s ms | %s ms (gnuplot, whole process) | %s | ≤ 1.0× |\n' \
    "$shot" "$gnuplot" "$(ratio "$shot" "$gnuplot")"
else
  printf '| six-curve PNG from a cold start, whole process | %s | gnuplot not installed | | ≤ 1.0× |\n' "${png:--}"
fi
