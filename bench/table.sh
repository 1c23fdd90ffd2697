#!/usr/bin/env bash
# Prints the speed goals as a table, each figure beside its floor measured in the same run:
#   bench/table.sh BUILD_DIR     (make bench: BUILD_DIR is build/release)
set -euo pipefail

build=$(cd "${1:-build/release}" && pwd)
printf '| benchmark | figure | floor | ratio | goal |\n|---|---|---|---|---|\n'
"$(dirname "$0")/graph_rows.sh" "$build"
