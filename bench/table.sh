#!/usr/bin/env bash
# Prints the speed goals as a table, each figure beside its floor measured in the same run:
#   bench/table.sh BUILD_DIR     (make bench: BUILD_DIR is build/release)
# Whole-process times are the best of ROUNDS runs; the browser's figures come from make bench-web and
# the graph paper's rows from graph_rows.sh.
set -euo pipefail

build=$(cd "${1:-build/release}" && pwd)
rounds=${ROUNDS:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A script typing n keys of "1+2*3-" into the calculator, 50 to a line. It ends with a shot, so the
# screen is drawn as in a window (a script without one leaves it undrawn).
typing_script() {
  python3 - "$1" <<'PY'
import sys
n = int(sys.argv[1])
keys = ("1+2*3-" * (n // 6 + 1))[:n]
for i in range(0, n, 50):
    print("text " + keys[i:i + 50])
print("shot end.png")
PY
}

# Best wall time in seconds of the calculator running a script on a new data folder.
best_run() {
  local script=$1 best=""
  for _ in $(seq "$rounds"); do
    rm -rf "$work/data"
    local start end
    start=$(date +%s.%N)
    (cd "$work" && "$build/tallix" --headless --silent --data-dir "$work/data" --script "$script" >/dev/null)
    end=$(date +%s.%N)
    best=$(echo "$start $end ${best:-1e9}" | awk '{t = $2 - $1; print (t < $3 ? t : $3)}')
  done
  echo "$best"
}

figure() { sed -n "s/^figure $1 //p" "$2"; }

typing_script 0 >"$work/empty.txt"
typing_script 100 >"$work/keys100.txt"
typing_script 5000 >"$work/keys5000.txt"
empty=$(best_run "$work/empty.txt")
keys100=$(best_run "$work/keys100.txt")
keys5000=$(best_run "$work/keys5000.txt")
per100=$(awk -v t="$keys100" -v e="$empty" 'BEGIN {printf "%.3f", (t - e) * 1000 / 100}')
per5000=$(awk -v t="$keys5000" -v e="$empty" 'BEGIN {printf "%.3f", (t - e) * 1000 / 5000}')

# "=" on the engine after 5,000 and 20,000 keys of "1+2*3-", algebraic: a linear evaluation takes
# a quarter of the longer one's time for the shorter.
"$build/bench/calc_keypress" --benchmark_filter='BM_EqualsAlgebraic/' --benchmark_format=json \
  --benchmark_out="$work/equals.json" --benchmark_out_format=json >/dev/null
read -r equals5000 equals20000 < <(python3 - "$work/equals.json" <<'PY'
import json, sys
runs = {b["name"]: b["real_time"] for b in json.load(open(sys.argv[1]))["benchmarks"]}
print("%.3f %.3f" % (runs["BM_EqualsAlgebraic/5000"], runs["BM_EqualsAlgebraic/20000"] / 4))
PY
)

"$build/bench/key_to_pixels" >"$work/pixels.txt"
SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=dummy "$build/bench/key_down_to_frame" >"$work/window.txt"
headless=$(figure native-key-to-pixels-ms-median "$work/pixels.txt")
copy=$(figure native-frame-copy-ms-median "$work/pixels.txt")
window=$(figure window-key-down-to-frame-ms-median "$work/window.txt")
blit=$(figure window-frame-floor-ms "$work/window.txt")

ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf (b > 0 ? "%.2f×" : "-"), a / b}'; }

printf '| benchmark | figure | floor | ratio | goal |\n|---|---|---|---|---|\n'
printf '| typing 5,000 keys, whole process | %.3f s | %.3f s (start, shot and end, no keys) | %s | ≤ 1 s |\n' \
  "$keys5000" "$empty" "$(ratio "$keys5000" "$empty")"
printf '| one key at 5,000 keys | %s ms | %s ms (one key at 100 keys) | %s | the same |\n' \
  "$per5000" "$per100" "$(ratio "$per5000" "$per100")"
printf '| "=" at 5,000 keys (engine, algebraic) | %s ms | %s ms (a quarter of "=" at 20,000 keys) | %s | the same |\n' \
  "$equals5000" "$equals20000" "$(ratio "$equals5000" "$equals20000")"
printf '| key → pixels, headless (median) | %s ms | %s ms (copying one frame) | %s | ≤ 0.3 ms |\n' \
  "$headless" "$copy" "$(ratio "$headless" "$copy")"
printf '| key down → frame, window (median) | %s ms | %s ms (one whole frame shown) | %s | |\n' \
  "$window" "$blit" "$(ratio "$window" "$blit")"
printf '| key → pixels, web page | make bench-web | native key → pixels | | ≤ 2× |\n'
"$(dirname "$0")/graph_rows.sh" "$build"
