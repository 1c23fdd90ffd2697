#!/usr/bin/env bash
# A history that cannot be written: the result still shows, a notice says so once, and neither the
# screen nor standard error shows a raw result code.
#
#   storage_notices.sh PROGRAM
set -uo pipefail
program=$1
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() { echo "storage notices: $*" >&2; failures=$((failures + 1)); }

mkdir -p "$work/data/Home"
: >"$work/data/Home/ExpressionHistory"
# The first change saves at once; the notice shows for three seconds.
printf 'text 6*7=\nwait 100\ndump\nwait 5000\ntext \\e2+3=\nwait 100\ndump\n' >"$work/script.txt"
"$program" --headless --script "$work/script.txt" --data-dir "$work/data" >"$work/out" 2>"$work/err"
status=$?
[ $status -eq 0 ] || fail "the run exited $status"
notice='"text":"The file was not found; the history was not saved."'
[ "$(head -1 "$work/out" | grep -c "$notice")" -eq 1 ] || fail "no notice after the first failed save: $(head -c 600 "$work/out")"
grep -q '"lower":"= 42"' <(head -1 "$work/out") || fail "the result was lost behind the notice"
[ "$(sed -n 2p "$work/out" | grep -c "$notice")" -eq 0 ] || fail "the notice came again"
grep -q '"lower":"= 5"' <(sed -n 2p "$work/out") || fail "the second result was lost"
! grep -qE '\bE_[A-Z_]+\b' "$work/out" "$work/err" || fail "a raw result code was shown: $(grep -ohE '\bE_[A-Z_]+\b' "$work/out" "$work/err" | head -3)"
grep -q "the history file .*: The file was not found." "$work/err" || fail "standard error did not say why: $(cat "$work/err")"

[ $failures -eq 0 ] && echo "storage notices: passed"
exit $((failures > 0))
