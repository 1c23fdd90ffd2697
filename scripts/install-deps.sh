#!/usr/bin/env bash
# Installs every build, test and run dependency with apt-get. Safe to run again;
# silent when everything is already present.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config git clang-format
  libcairo2-dev libfreetype-dev libfontconfig-dev fonts-dejavu-core
  libspng-dev libdeflate-dev libturbojpeg0-dev zlib1g-dev libsdl2-dev libmpg123-dev libmp3lame-dev libsqlite3-dev sqlite3
  nlohmann-json3-dev libgumbo-dev
  libgtest-dev libgmock-dev libbenchmark-dev libmuparser-dev clang libclang-rt-14-dev
  xdg-user-dirs xvfb xauth xdotool xclip x11-apps desktop-file-utils appstream
  # only for the graph_export benchmark's reference picture
  gnuplot-nox
)
# The browser build and its tests (tcl generates SQLite's single source file): a failure to install
# these leaves the native build and its tests as they are (the web tests then report that they are
# skipped).
WEB_PACKAGES=(emscripten chromium tcl)

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

missing=()
for p in "${PACKAGES[@]}"; do
  installed "$p" || missing+=("$p")
done
web_missing=()
for p in "${WEB_PACKAGES[@]}"; do
  installed "$p" || web_missing+=("$p")
done
command -v npm >/dev/null || web_missing+=(npm)
[ ${#missing[@]} -eq 0 ] && [ ${#web_missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
elif command -v sudo >/dev/null 2>&1; then
  SUDO=(sudo)
else
  echo "install-deps: need root or sudo to install: ${missing[*]} ${web_missing[*]}" >&2
  [ ${#missing[@]} -eq 0 ] && exit 0
  exit 1
fi

echo "install-deps: installing ${missing[*]} ${web_missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq
if [ ${#missing[@]} -gt 0 ]; then
  "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
if [ ${#web_missing[@]} -gt 0 ] &&
  ! "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${web_missing[@]}" >/dev/null; then
  echo "install-deps: could not install ${web_missing[*]}; the browser build is not available" >&2
fi
