#!/usr/bin/env bash
# Installs what is missing, builds, and starts Quorliner.
# Arguments go to the program; without any, it tells how to use it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh" "$top/build/release" -DCMAKE_BUILD_TYPE=Release -DQUORLINER_BENCH=OFF
program="$top/build/release/bin/quorlin-search"
if [[ $# -eq 0 ]]; then
  exec "$program" --help
fi
exec "$program" "$@"
