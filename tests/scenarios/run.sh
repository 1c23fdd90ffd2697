#!/usr/bin/env bash
# Runs one scenario through a program on the headless host and compares what it prints with the
# scenario's expected lines. With --update the expectations are rewritten from this run instead.
#
#   run.sh NAME PROGRAM [--update]
#
# A scenario folder holds script.txt and expected.txt, and optionally:
#   status     the exit code the run must end with (0 when absent)
#   stderr     a text the run's standard error must contain
#   shots      names of pictures the script writes; each must be a 480x800 PNG (800x480 when the
#              name contains "landscape"); --update copies them into the folder for review
set -uo pipefail

if [ $# -lt 2 ]; then
  echo "usage: $0 NAME PROGRAM [--update]" >&2
  exit 2
fi
name=$1
program="$(cd "$(dirname "$2")" && pwd)/$(basename "$2")"
update=${3:-}
dir="$(cd "$(dirname "$0")" && pwd)/$name"
[ -f "$dir/script.txt" ] || { echo "no scenario $dir/script.txt" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

status=0
(cd "$work" && "$program" --headless --script "$dir/script.txt" --data-dir "$work/data") \
  >"$work/stdout.txt" 2>"$work/stderr.txt" || status=$?

png_size() {
  # Width and height from the IHDR chunk of a PNG file.
  local header
  header=$(od -An -tx1 -j12 -N12 "$1" | tr -d ' \n')
  [ "${header:0:8}" = "49484452" ] || { echo "not-a-png"; return; }
  echo "$((16#${header:8:8}))x$((16#${header:16:8}))"
}

if [ "$update" = "--update" ]; then
  cp "$work/stdout.txt" "$dir/expected.txt"
  if [ "$status" -ne 0 ]; then echo "$status" >"$dir/status"; else rm -f "$dir/status"; fi
  if [ -f "$dir/shots" ]; then
    while read -r shot; do
      [ -n "$shot" ] && cp "$work/$shot" "$dir/$shot"
    done <"$dir/shots"
  fi
  echo "updated $name (exit $status)"
  exit 0
fi

failed=0
expected_status=0
[ -f "$dir/status" ] && expected_status=$(cat "$dir/status")
if [ "$status" -ne "$expected_status" ]; then
  echo "$name: exit code $status, expected $expected_status" >&2
  cat "$work/stderr.txt" >&2
  failed=1
fi
if ! diff -u "$dir/expected.txt" "$work/stdout.txt" >&2; then
  echo "$name: the output differs from expected.txt (run with --update to accept it)" >&2
  failed=1
fi
if [ -f "$dir/stderr" ] && ! grep -qF "$(cat "$dir/stderr")" "$work/stderr.txt"; then
  echo "$name: standard error lacks: $(cat "$dir/stderr")" >&2
  cat "$work/stderr.txt" >&2
  failed=1
fi
if [ -f "$dir/shots" ]; then
  while read -r shot; do
    [ -n "$shot" ] || continue
    want=480x800
    case "$shot" in *landscape*) want=800x480 ;; esac
    if [ ! -f "$work/$shot" ]; then
      echo "$name: the picture $shot was not written" >&2
      failed=1
    elif [ "$(png_size "$work/$shot")" != "$want" ]; then
      echo "$name: $shot is $(png_size "$work/$shot"), expected $want" >&2
      failed=1
    fi
  done <"$dir/shots"
fi
exit $failed
