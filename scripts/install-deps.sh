#!/usr/bin/env bash
# Installs every build, test and run dependency with apt-get. Safe to run again;
# silent when everything is already present.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config git clang-format
  libcairo2-dev libfreetype-dev libfontconfig-dev fonts-dejavu-core
  libstb-dev libspng-dev libturbojpeg0-dev zlib1g-dev libsdl2-dev libmpg123-dev libmp3lame-dev libsqlite3-dev sqlite3
  nlohmann-json3-dev libgumbo-dev
  libgtest-dev libgmock-dev libbenchmark-dev libmuparser-dev clang libclang-rt-14-dev
  xdg-user-dirs xvfb xauth xdotool xclip x11-apps desktop-file-utils appstream
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
elif command -v sudo >/dev/null 2>&1; then
  SUDO=(sudo)
else
  echo "install-deps: need root or sudo to install: ${missing[*]}" >&2
  exit 1
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq
"${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
