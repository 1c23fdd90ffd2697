#!/usr/bin/env bash
# Installs a build into a scratch prefix, runs the installed program headless (its resources found
# in share/tallix) and without a display (its window module found), and validates the menu entry and
# the AppStream metadata.
#
#   install-test.sh BUILD_DIR APP_ID
set -euo pipefail
build=$1
id=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

fail() { echo "install test: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
for file in bin/tallix share/tallix/480x800/forms/IDF_FORM1.json share/tallix/sounds/A2.mp3 \
    "share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml" share/man/man1/tallix.1 \
    "share/icons/hicolor/48x48/apps/$id.png" "share/icons/hicolor/scalable/apps/$id.svg"; do
  [ -f "$prefix/$file" ] || fail "missing $file"
done
[ ! -e "$prefix/bin/Res" ] || fail "resources installed beside the program"

# Without a display the installed program loads its window module and says that none is available.
status=0
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$prefix/bin/tallix" --data-dir "$prefix/data" 2>&1) ||
  status=$?
[ "$status" -ne 0 ] && grep -q 'no display is available' <<<"$out" || fail "without a display: $out"

version=$("$prefix/bin/tallix" --version)
[[ $version =~ ^tallix\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version printed \"$version\""

out=$(printf 'text 6*7=\nwait 100\ndump\n' | "$prefix/bin/tallix" --headless --script - --data-dir "$prefix/data")
grep -q '"form":"IDF_FORM1"' <<<"$out" || fail "the installed program showed no calculator: $out"
grep -q '"lower":"= 42"' <<<"$out" || fail "the installed program did not calculate: $out"

desktop-file-validate "$prefix/share/applications/$id.desktop"
appstreamcli validate --no-net --explain "$prefix/share/metainfo/$id.metainfo.xml" >/dev/null ||
  appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml"
echo "install test: passed"
