#!/usr/bin/env bash
# Installs what is missing, builds, and starts Quorliner.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh" "$top/build/release" -DCMAKE_BUILD_TYPE=Release -DQUORLINER_BENCH=OFF
exec "$top/build/release/bin/quorlin" "$@"
