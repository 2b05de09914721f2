#!/usr/bin/env bash
# A short fuzz run of every reader: builds the fuzz targets with clang and
# libFuzzer and runs each for SECONDS (default 60) on a copy of its corpus.
# Not part of the test run; new crashes land in build/fuzz/artifacts.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
as_root=()
[[ $(id -u) -eq 0 ]] || as_root=(sudo)
for package in clang libclang-rt-14-dev; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    "${as_root[@]}" apt-get install -y -q --no-upgrade "$package"
done
build=$top/build/fuzz
CC=clang CXX=clang++ cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUORLINER_FUZZ=ON -DQUORLINER_SANITIZE=ON -DQUORLINER_BENCH=OFF >/dev/null
# The fuzz targets and the libraries they need; the rest of the tree is
# not fuzzed.
cmake --build "$build" --parallel "$(nproc)" --target fuzzers
mkdir -p "$build/artifacts"
for target in "$build"/fuzz/*; do
  name=$(basename "$target")
  corpus=$(find "$top/tests" -type d -name "${name#fuzz_}-corpus" | head -n 1)
  work=$build/corpus/$name
  mkdir -p "$work"
  [[ -n "$corpus" ]] && cp -n "$corpus"/* "$work"/ 2>/dev/null || true
  echo "== $name for ${seconds}s"
  "$target" -max_total_time="$seconds" -artifact_prefix="$build/artifacts/$name-" "$work"
done
