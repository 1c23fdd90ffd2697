#!/usr/bin/env bash
# Hostile command lines and scripts: each refusal is one line on stderr (at most a second pointing to
# --help), a non-zero exit and nothing written; echoed names are cut; a stop signal ends a long
# `text` at once, with the exit work done.
#
#   scripts_and_options.sh PROGRAM
set -uo pipefail
program=$(realpath "$1")
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() { echo "scripts and options: $*" >&2; failures=$((failures + 1)); }

# Runs the program; sets status and err. $data names a data folder not yet made, new after each check.
cases=0
data="$work/data0"
run() {
  timeout 60 "$program" "$@" >"$work/out" 2>"$work/err"
  status=$?
  err=$(cat "$work/err")
}

# The last run was refused: non-zero exit, the reason in one line (two with a --help pointer), no
# sanitizer report, no data folder.
refused() {
  local what=$1 reason=$2
  [ "$status" -ne 0 ] && [ "$status" -lt 124 ] || fail "$what exited $status"
  grep -q -- "$reason" <<<"$err" || fail "$what did not say \"$reason\": $err"
  [ "$(wc -l <<<"$err")" -le 2 ] || fail "$what took more than two lines: $(head -c 400 <<<"$err")"
  [ "$(head -1 <<<"$err" | wc -c)" -le 600 ] || fail "$what echoed a long argument whole"
  [ ! -e "$data" ] || fail "$what created its data folder"
  cases=$((cases + 1))
  data="$work/data$cases"
}

printf 'text 1+2=\ndump\n' >"$work/script.txt"
mkdir "$work/folder"
: >"$work/file"
long=$(head -c 100000 /dev/zero | tr '\0' x)

run --headless --script "$work/folder" --data-dir "$data"
refused "a folder as the script" "cannot read the script $work/folder: it is a folder"
run --headless --script "" --data-dir "$data"
refused "an empty script name" "--script needs a file name"
run --headless --script "$work/missing" --data-dir "$data"
refused "a missing script" "cannot read the script $work/missing: No such file or directory"
run --headless --script /dev/zero --data-dir "$data"
refused "/dev/zero as the script" "it is neither a file nor a pipe"
run --headless --script "$work/script.txt" --data-dir ""
refused "an empty data folder name" "--data-dir needs a folder, not an empty name"
run --headless --script "$work/script.txt" --data-dir "$work/file/data"
refused "a data folder under a file" "cannot create the data folder $work/file/data"
run "--$long"
refused "a long unknown option" "unknown option --xxx"
run --headless --script "$work/$long" --data-dir "$data"
refused "a long script name" "cannot read the script"
run $'--bad\noption'
refused "an option with a line break" "unknown option --bad?option"

# Past the bounds: a line over 1 MiB, a script over 64 MiB, an endless standard input.
{ printf 'text '; head -c 1100000 /dev/zero | tr '\0' 1; printf '\n'; } >"$work/long-line.txt"
run --headless --script "$work/long-line.txt" --data-dir "$data"
refused "a line of 1.1 MB" "line 1 is longer than 1 MiB"
yes dump | head -c 70000000 >"$work/huge.txt"
run --headless --script "$work/huge.txt" --data-dir "$data"
refused "a 70 MB script" "it is longer than 64 MiB"
data="$work/data-zero"
timeout 60 "$program" --headless --script - --data-dir "$data" </dev/zero >/dev/null 2>"$work/err"
status=$?
err=$(cat "$work/err")
refused "/dev/zero on standard input" "cannot read the script from standard input: line 1 is longer than 1 MiB"

# A malformed line is quoted cut.
printf 'tap %s 1\n' "$long" >"$work/bad.txt"
run --headless --script "$work/bad.txt" --data-dir "$data"
refused "a malformed long line" "script line 1: bad x"

# A relative XDG_DATA_HOME is ignored: the data goes under HOME.
mkdir -p "$work/home" "$work/cwd"
(cd "$work/cwd" && HOME="$work/home" XDG_DATA_HOME=relative "$program" --headless --script "$work/script.txt" \
  >/dev/null 2>"$work/err")
[ -e "$work/home/.local/share/tallix/Log.txt" ] || fail "a relative XDG_DATA_HOME was not ignored"
[ ! -e "$work/cwd/relative" ] || fail "a relative XDG_DATA_HOME was used"

# A stop signal during a text of a million digits: the process ends within a second, the exit work
# (the settings file) done. A background job starts with SIGINT ignored unless told otherwise.
{ printf 'text '; head -c 1000000 /dev/zero | tr '\0' 1; printf '\ndump\n'; } >"$work/digits.txt"
for signal in TERM INT HUP; do
  data="$work/signal-$signal"
  env --default-signal="$signal" "$program" --headless --script "$work/digits.txt" --data-dir "$data" \
    >/dev/null 2>"$work/err" &
  pid=$!
  for _ in $(seq 100); do [ -e "$data/Log.txt" ] && break; sleep 0.05; done
  sleep 0.5
  kill -s "$signal" "$pid"
  for _ in $(seq 20); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
  if kill -0 "$pid" 2>/dev/null; then
    fail "SIG$signal: still running a second later"
    kill -s KILL "$pid"
  fi
  wait "$pid"
  grep -q "Application finished." "$data/Log.txt" && [ -s "$data/AppRegistry.txt" ] ||
    fail "SIG$signal: the exit work did not run"
  ! grep -q 'AddressSanitizer\|runtime error' "$work/err" || fail "SIG$signal: $(head -5 "$work/err")"
done

[ $failures -eq 0 ] && echo "scripts and options: passed"
exit $((failures > 0))
