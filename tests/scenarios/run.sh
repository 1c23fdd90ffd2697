#!/usr/bin/env bash
# Runs one scenario through a program on the headless host and compares what it prints with the
# scenario's expected lines. With --update the expectations are rewritten from this run instead.
# With --without-shots the script runs with its shot lines made comments, so that nothing reads the
# screen's pixels, and must print and end as with them (the pictures are not compared).
#
#   run.sh NAME PROGRAM [--update | --without-shots]
#
# A scenario folder holds script.txt and expected.txt, and optionally:
#   status     the exit code the run must end with (0 when absent)
#   stderr     a text the run's standard error must contain
#   shots      names of pictures the script writes; each must be a 480x800 PNG (800x480 when the
#              name contains "landscape") that matches the folder's picture of that name pixel by
#              pixel, up to antialiasing; on a mismatch <name>_diff.png beside the reference marks
#              the differing pixels in red; --update copies the pictures into the folder for review
#
# The picture comparer is $SHOTDIFF, else the first shotdiff in PROGRAM's folder or one above it.
set -uo pipefail

if [ $# -lt 2 ]; then
  echo "usage: $0 NAME PROGRAM [--update | --without-shots]" >&2
  exit 2
fi
name=$1
program="$(cd "$(dirname "$2")" && pwd)/$(basename "$2")"
update=${3:-}
dir="$(cd "$(dirname "$0")" && pwd)/$name"
[ -f "$dir/script.txt" ] || { echo "no scenario $dir/script.txt" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

script="$dir/script.txt"
if [ "$update" = "--without-shots" ]; then
  script="$work/script.txt"
  sed -E 's/^([[:space:]]*)shot([[:space:]]|$)/\1# shot\2/' "$dir/script.txt" >"$script"
fi

status=0
(cd "$work" && "$program" --headless --script "$script" --data-dir "$work/data") \
  >"$work/stdout.txt" 2>"$work/stderr.txt" || status=$?

find_shotdiff() {
  if [ -n "${SHOTDIFF:-}" ]; then
    echo "$SHOTDIFF"
    return
  fi
  local folder
  folder=$(dirname "$program")
  while [ "$folder" != "/" ]; do
    [ -x "$folder/shotdiff" ] && { echo "$folder/shotdiff"; return; }
    folder=$(dirname "$folder")
  done
}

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
      [ -n "$shot" ] || continue
      cp "$work/$shot" "$dir/$shot"
      rm -f "$dir/${shot%.png}_diff.png"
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
compare_shot() {
  local shot=$1 diff="$dir/${1%.png}_diff.png" rc=0
  rm -f "$diff"
  if [ ! -f "$dir/$shot" ]; then
    echo "$name: $shot has no reference picture (run with --update to accept it)" >&2
    return 1
  fi
  "$shotdiff" "$dir/$shot" "$work/$shot" "$diff" || rc=$?
  if [ "$rc" -ne 0 ]; then
    echo "$name: $shot differs from its reference (run with --update to accept it)" >&2
    return 1
  fi
}

if [ -f "$dir/shots" ] && [ "$update" != "--without-shots" ]; then
  shotdiff=$(find_shotdiff)
  if [ -z "$shotdiff" ]; then
    echo "$name: no shotdiff beside $program (build it, or set SHOTDIFF)" >&2
    exit 2
  fi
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
    elif ! compare_shot "$shot"; then
      failed=1
    fi
  done <"$dir/shots"
fi
exit $failed
