#!/usr/bin/env bash
# The scenario runner compares each shot with its reference: a match passes, a change fails with a
# marked _diff.png and leaves the reference alone, --update accepts the change.
#
#   runner_test.sh RUN_SH SHOTDIFF
set -uo pipefail
run_sh=$1
export SHOTDIFF=$2
source_dir="$(cd "$(dirname "$run_sh")" && pwd)"
one="$source_dir/tallix_keys/keys.png"
other="$source_dir/tallix_graph_mode/graph.png"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$run_sh" "$work/run.sh"
scenario="$work/shot_case"
mkdir "$scenario"
echo "shot screen.png" >"$scenario/script.txt"
: >"$scenario/expected.txt"
echo "screen.png" >"$scenario/shots"
# A stand-in program: writes the picture named by $FAKE_SHOT as the scenario's shot.
cat >"$work/program" <<'PROGRAM'
#!/usr/bin/env bash
cp "$FAKE_SHOT" screen.png
PROGRAM
chmod +x "$work/program"

failures=0
check() {
  if ! eval "$2"; then
    echo "FAILED: $1" >&2
    failures=$((failures + 1))
  fi
}
run() {
  FAKE_SHOT=$1 "$work/run.sh" shot_case "$work/program" ${2:-} 2>"$work/err.txt"
}

check "a scenario without its reference picture fails" '! run "$one"'
check "the missing reference is named" 'grep -q "screen.png has no reference" "$work/err.txt"'

cp "$one" "$scenario/screen.png"
check "the same picture passes" 'run "$one"'
check "a passing shot leaves no diff" '[ ! -e "$scenario/screen_diff.png" ]'

check "a changed picture fails" '! run "$other"'
check "the failure says which shot" 'grep -q "screen.png differs" "$work/err.txt"'
check "the failure writes screen_diff.png" '[ -s "$scenario/screen_diff.png" ]'
check "the reference is kept" 'cmp -s "$one" "$scenario/screen.png"'

check "--update accepts the change" 'run "$other" --update'
check "the reference is the new picture" 'cmp -s "$other" "$scenario/screen.png"'
check "the stale diff is gone" '[ ! -e "$scenario/screen_diff.png" ]'
check "the accepted picture passes" 'run "$other"'

exit $((failures > 0))
