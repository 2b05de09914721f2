#!/usr/bin/env bash
# Installs what is missing, builds the programs and their data (no tests,
# no benchmarks), and starts Quorliner.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh" "$top/build/release" -DCMAKE_BUILD_TYPE=Release \
  -DQUORLINER_TESTS=OFF -DQUORLINER_BENCH=OFF
exec "$top/build/release/bin/quorlin" "$@"
