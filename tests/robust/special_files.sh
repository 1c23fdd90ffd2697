#!/usr/bin/env bash
# Puts a FIFO, a link to /dev/zero or /dev/urandom, or a folder where the calculator reads its
# registry, log, history, form layout or click sound, and checks that it neither hangs nor crashes:
# data files fall back to an empty state and the calculator starts, a broken form layout gives
# the clean refusal.
#
#   special_files.sh PROGRAM RES_DIR
set -uo pipefail

program=$1
res=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
printf 'text 1+2=\ndump\nquit\n' >"$work/script.txt"

make_special() {
  local kind=$1 path=$2
  rm -rf "$path"
  mkdir -p "$(dirname "$path")"
  case "$kind" in
    fifo) mkfifo "$path" ;;
    zero) ln -s /dev/zero "$path" ;;
    urandom) ln -s /dev/urandom "$path" ;;
    folder) mkdir "$path" ;;
  esac
}

# Runs with the special file in place; prints the exit code (124 when it hung).
run_with() {
  local where=$1 relative=$2 kind=$3 case_dir=$4
  mkdir -p "$case_dir/data"
  cp -a "$res" "$case_dir/res"
  if [ "$where" = data ]; then make_special "$kind" "$case_dir/data/$relative"; else make_special "$kind" "$case_dir/res/$relative"; fi
  timeout 30 "$program" --headless --script "$work/script.txt" --data-dir "$case_dir/data" --res-dir "$case_dir/res" \
    >"$case_dir/out" 2>"$case_dir/err"
  echo $?
}

check() {
  local where=$1 relative=$2 must_start=$3 kind status case_dir
  for kind in fifo zero urandom folder; do
    case_dir="$work/$(echo "$where-$relative-$kind" | tr '/' '_')"
    status=$(run_with "$where" "$relative" "$kind" "$case_dir")
    if [ "$status" -eq 124 ] || [ "$status" -gt 128 ] || grep -q 'AddressSanitizer\|runtime error' "$case_dir/err"; then
      echo "$relative as $kind: hung or crashed (exit $status)" >&2
      tail -5 "$case_dir/err" >&2
      failed=1
    elif [ "$must_start" = yes ] && { [ "$status" -ne 0 ] || ! grep -q '"form":"IDF_FORM1"' "$case_dir/out"; }; then
      echo "$relative as $kind: the calculator did not start (exit $status)" >&2
      tail -5 "$case_dir/err" >&2
      failed=1
    fi
  done
}

check data AppRegistry.txt yes
check data Log.txt yes
check data Home/ExpressionHistory/1798128009774.CDH yes
check res sounds/A2.mp3 yes
check res 480x800/forms/IDF_FORM1.json no
exit $failed
