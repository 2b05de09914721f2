#!/usr/bin/env bash
# Installs what is missing, builds the installation medium and runs its
# set-up: without arguments the set-up's dialogs, with them the set-up for
# scripts (install.sh --help lists them).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
cmake -S "$top" -B "$top/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORLINER_BENCH=OFF >/dev/null
cmake --build "$top/build/release" --parallel "$(nproc)" --target medium
exec "$top/build/release/medium/setup" "$@"
