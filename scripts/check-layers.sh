#!/usr/bin/env bash
# Fails when the engine reaches for graphics, UI, file or media code, or when the
# platform layer reaches into the application.
set -uo pipefail
cd "$(dirname "$0")/.."

ENGINE_FILES=(src/Calc src/CalculatorDataHolder src/ElementCodes src/GraphAnalysis src/OperatorValues src/SampledEquation src/iMath src/iString src/iArray MyLibraries/BaseConverter)
FORBIDDEN_IN_ENGINE='#[[:space:]]*include[[:space:]]*[<"]((osp/(App|Graphics|Ui|UiControls|Io|Media|System|Web|Uix)\.h)|cairo|SDL|mpg123|sqlite3|gumbo|nlohmann|stb_|fstream|filesystem|cstdio|stdio\.h|unistd\.h|fcntl\.h)'
# iArray's table files are its job: its source (built into the application library, not the
# engine's) may use the platform's files, and nothing else the engine may not.
FORBIDDEN_IN_IARRAY_SOURCE='#[[:space:]]*include[[:space:]]*[<"]((osp/(App|Graphics|Ui|UiControls|Media|System|Web|Uix)\.h)|cairo|SDL|mpg123|sqlite3|gumbo|nlohmann|stb_|fstream|filesystem|cstdio|stdio\.h|unistd\.h|fcntl\.h)'

status=0
for stem in "${ENGINE_FILES[@]}"; do
  for f in "$stem.h" "$stem.cpp"; do
    [ -f "$f" ] || continue
    pattern=$FORBIDDEN_IN_ENGINE
    [ "$f" = src/iArray.cpp ] && pattern=$FORBIDDEN_IN_IARRAY_SOURCE
    if grep -nE "$pattern" "$f"; then
      echo "check-layers: engine file $f includes a graphics, UI, file or media header" >&2
      status=1
    fi
  done
done

# The application reaches the libraries only through the platform layer.
FORBIDDEN_IN_APP='#[[:space:]]*include[[:space:]]*[<"](SDL|cairo|mpg123|sqlite3|gumbo|nlohmann|stb_|lame|freetype|fontconfig|ft2build)'
if grep -rnE "$FORBIDDEN_IN_APP" src MyLibraries 2>/dev/null; then
  echo "check-layers: application code includes a library header instead of the platform's" >&2
  status=1
fi

app_headers=$(cd src 2>/dev/null && ls *.h 2>/dev/null; cd ../MyLibraries 2>/dev/null && ls *.h 2>/dev/null)
if [ -d platform ]; then
  if grep -rnE '#[[:space:]]*include[[:space:]]*[<"](\.\./)*(src|MyLibraries)/' platform; then
    echo "check-layers: platform/ includes application code" >&2
    status=1
  fi
  for h in $app_headers; do
    if grep -rnE "#[[:space:]]*include[[:space:]]*[<\"]$h[>\"]" platform; then
      echo "check-layers: platform/ includes the application header $h" >&2
      status=1
    fi
  done
fi

# No two application classes include each other, directly or through others (a class is its .h and .cpp).
include_pairs() {
  local f stem h
  for f in src/*.h src/*.cpp MyLibraries/*.h MyLibraries/*.cpp; do
    [ -f "$f" ] || continue
    stem=$(basename "${f%.*}")
    echo "$stem $stem"
    for h in $(sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"\/]+)\.h".*/\1/p' "$f"); do
      if [ "$h" != "$stem" ]; then echo "$stem $h"; fi
    done
  done
}
if ! loop=$(include_pairs | tsort 2>&1 >/dev/null); then
  echo "$loop" | sed 's/^tsort: //' >&2
  echo "check-layers: application classes include each other in a cycle" >&2
  status=1
fi

[ $status -eq 0 ] && echo "check-layers: ok"
exit $status
