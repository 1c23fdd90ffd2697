#!/usr/bin/env bash
# Kills the calculator with SIGKILL at seeded random moments while it types, saves its session and
# saves at exit, then checks that every file in the data folder is whole: the registry the old or
# the new text, each history file one of the expressions the session went through, nothing else
# but leftover temporary files, which a later start removes once they are stale; and that the next
# start works.
#
#   kill_during_save.sh PROGRAM [RUNS] [SEED]
set -uo pipefail

program=$1
runs=${2:-6}
seed=${3:-1224}
RANDOM=$seed
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

keys=(4 5 '*' 6 + 7 =)
failed=0
fail() {
  echo "kill run $1: $2" >&2
  failed=1
}

now_ms() { date +%s%3N; }

# The session script: every key is followed by a second of virtual time, so each one is saved.
session_script() {
  local count=$1 i
  for ((i = 0; i < count; i++)); do
    printf 'text %s\nwait 1000\n' "${keys[$i]}"
  done
}

run_program() { "$program" --headless --script "$1" --data-dir "$2" >"$2.out" 2>"$2.err"; }

# The data folder before every session: a registry with one key (so that the new one differs) and
# one stored expression.
mkdir -p "$work/base"
printf 'text 12+3=\nquit\n' >"$work/first.txt"
run_program "$work/first.txt" "$work/base" || { echo "the first run failed" >&2; cat "$work/base.err" >&2; exit 1; }
printf 'tallix-registry 1\ni\tCalculatorType\t0\n' >"$work/base/AppRegistry.txt"
old_registry=$(cat "$work/base/AppRegistry.txt")

# Every whole version a session file can hold: the expression after each prefix of the keys.
versions=()
for ((k = 1; k <= ${#keys[@]}; k++)); do
  session_script "$k" >"$work/prefix$k.txt"
  rm -rf "$work/ref"
  cp -a "$work/base" "$work/ref"
  start=$(now_ms)
  run_program "$work/prefix$k.txt" "$work/ref" || { echo "reference run $k failed" >&2; exit 1; }
  duration=$(($(now_ms) - start))
  new_file=$(comm -13 <(ls "$work/base/Home/ExpressionHistory") <(ls "$work/ref/Home/ExpressionHistory"))
  versions+=("$(od -An -tx1 -v "$work/ref/Home/ExpressionHistory/$new_file" | tr -d ' \n')")
done
new_registry=$(cat "$work/ref/AppRegistry.txt")
session_script "${#keys[@]}" >"$work/session.txt"
printf 'dump\n' >"$work/look.txt"

is_version() {
  local bytes v
  bytes=$(od -An -tx1 -v "$1" | tr -d ' \n')
  for v in "${versions[@]}"; do [ "$bytes" = "$v" ] && return 0; done
  return 1
}

killed=0
saved=0
torn=0
for ((run = 1; run <= runs; run++)); do
  data="$work/kill$run"
  cp -a "$work/base" "$data"
  delay=$((duration * (30 + RANDOM % 80) / 100))
  "$program" --headless --script "$work/session.txt" --data-dir "$data" >"$data.out" 2>"$data.err" &
  pid=$!
  sleep "$((delay / 1000)).$(printf %03d $((delay % 1000)))"
  kill -KILL "$pid" 2>/dev/null && killed=$((killed + 1))
  wait "$pid" 2>/dev/null

  registry=$(cat "$data/AppRegistry.txt" 2>/dev/null || echo missing)
  [ "$registry" = "$old_registry" ] || [ "$registry" = "$new_registry" ] ||
    fail "$run" "AppRegistry.txt is neither the old nor the new text: $registry"
  while IFS= read -r -d '' file; do
    name=${file#"$data"/}
    case "$name" in
      AppRegistry.txt | Log.txt) ;;
      */.*.tmp?????? | .*.tmp??????)
        torn=$((torn + 1))
        touch -d '2 minutes ago' "$file"
        ;;
      Home/ExpressionHistory/*.CDH)
        if [ -f "$work/base/$name" ]; then
          cmp -s "$file" "$work/base/$name" || fail "$run" "$name was changed"
        else
          saved=$((saved + 1))
          is_version "$file" || fail "$run" "$name is not a whole expression of the session"
        fi
        ;;
      *) fail "$run" "unexpected file $name" ;;
    esac
  done < <(find "$data" -type f -print0)

  run_program "$work/look.txt" "$data" || fail "$run" "the next start failed: $(tail -3 "$data.err")"
  grep -q '"form":"IDF_FORM1"' "$data.out" || fail "$run" "the next start shows no calculator"
  leftovers=$(find "$data" -name '.*.tmp??????' | wc -l)
  [ "$leftovers" -eq 0 ] || fail "$run" "$leftovers stale temporary files were not removed"
done
echo "$runs runs, $killed killed before their end, $saved with a session file, $torn killed in mid-write" \
  "(seed $seed, a session takes ${duration} ms)"
exit $failed
