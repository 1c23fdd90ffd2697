#!/usr/bin/env bash
# The program's command line and what it prints on the terminal.
#
#   command-line-test.sh PROGRAM
set -uo pipefail
program=$1
# In a sanitizer build the leak checker would list its suppressions on stderr at every exit.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() { echo "command line test: $*" >&2; failures=$((failures + 1)); }

# Runs the program; sets out, err and status.
run() {
  out=$("$program" "$@" 2>"$work/err" </dev/null)
  status=$?
  err=$(cat "$work/err")
}

for option in --help -h; do
  run $option
  [ $status -eq 0 ] || fail "$option exited $status"
  for word in --headless --script --data-dir --res-dir --scale --silent --verbose --help --version 'tallix(1)'; do
    grep -q -- "$word" <<<"$out" || fail "$option does not mention $word"
  done
  [ -z "$err" ] || fail "$option wrote to stderr: $err"
done

for option in --version -v; do
  run $option
  [ $status -eq 0 ] && [[ $out =~ ^tallix\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "$option printed \"$out\" ($status)"
done

# Bad command lines: the reason and a pointer to --help on stderr, exit 2, nothing on stdout.
while IFS='|' read -r arguments reason; do
  # shellcheck disable=SC2086
  run $arguments
  [ $status -eq 2 ] || fail "\"$arguments\" exited $status"
  grep -q -- "$reason" <<<"$err" || fail "\"$arguments\" did not say \"$reason\": $err"
  grep -q -- "--help" <<<"$err" || fail "\"$arguments\" did not point to --help"
  [ "$(wc -l <<<"$err")" -le 2 ] || fail "\"$arguments\" took more than two lines: $err"
  [ -z "$out" ] || fail "\"$arguments\" wrote to stdout: $out"
done <<'CASES'
--bogus|unknown option --bogus
-x|unknown option -x
stray|unexpected argument stray
--headless extra|unexpected argument extra
--scale 0|--scale takes a number from 0.5 to 8
--scale 1.5x|--scale takes a number from 0.5 to 8
--scale nan|--scale takes a number from 0.5 to 8
--data-dir|--data-dir needs a value
CASES

# A normal run is quiet; --verbose echoes the log; a problem is one plain line.
script="$work/script.txt"
printf 'text 1+1=\nwait 100\n' >"$script"
run --headless --script "$script" --data-dir "$work/quiet"
[ $status -eq 0 ] && [ -z "$err" ] || fail "a normal run wrote to stderr ($status): $err"
grep -q "Application started." "$work/quiet/Log.txt" || fail "the log file lacks the start"

run --headless --script "$script" --data-dir "$work/verbose" --verbose
grep -q '\[INFO\].*Application started\.' <<<"$err" || fail "--verbose did not echo the log: $err"

mkdir -p "$work/broken"
printf '\x00\xff garbage\n' >"$work/broken/AppRegistry.txt"
run --headless --script "$script" --data-dir "$work/broken"
[ $status -eq 0 ] || fail "a corrupt registry stopped the run ($status)"
[ "$(wc -l <<<"$err")" -eq 1 ] || fail "a problem took other than one line: $err"
grep -q '^tallix: registry file .* is corrupt' <<<"$err" || fail "a problem was not in plain words: $err"
! grep -q '\[EXCEPTION\]\|) > ' <<<"$err" || fail "a problem showed a signature: $err"

[ $failures -eq 0 ] && echo "command line test: passed"
exit $((failures > 0))
