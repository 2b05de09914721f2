#!/usr/bin/env bash
# Compares quorlin-search with GNU grep, ugrep and ripgrep on a generated
# corpus and on the headers of /usr/include put together eight times.
#   bench/compare-tools.sh [--reps N] [--files N] [--big-mib M] [--binary FILE]
# Builds quorlin-search in Release (build/bench-release) unless --binary
# names one already built, makes or reuses the
# corpus (build/bench-corpus), installs grep, ugrep and ripgrep when missing,
# then checks that the tools agree and prints the timing table. It only
# measures; nothing here belongs to the test suite.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
reps=5
files=40000
big_mib=1024
binary=
while [ $# -gt 0 ]; do
  case $1 in
    --reps) reps=$2; shift 2 ;;
    --files) files=$2; shift 2 ;;
    --big-mib) big_mib=$2; shift 2 ;;
    --binary) binary=$2; shift 2 ;;
    *) echo "usage: $0 [--reps N] [--files N] [--big-mib M] [--binary FILE]" >&2; exit 2 ;;
  esac
done

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

missing=()
command -v python3 >/dev/null || missing+=(python3)
command -v grep >/dev/null || missing+=(grep)
command -v rg >/dev/null || missing+=(ripgrep)
command -v ugrep >/dev/null || missing+=(ugrep)
[ -x /usr/bin/time ] || missing+=(time)
if [ ${#missing[@]} -gt 0 ]; then
  as_root apt-get update
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-upgrade "${missing[@]}"
fi

if [ -z "$binary" ]; then
  build=$top/build/bench-release
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORLINER_BENCH=OFF >/dev/null
  ninja -C "$build" quorlin-search >/dev/null
  binary=$build/bin/quorlin-search
fi

corpus=$top/build/bench-corpus
python3 "$top/bench/make-corpus.py" "$corpus" --files "$files" --big-mib "$big_mib"

# One large file of real text: every header of /usr/include in path order,
# eight times. Remade when the headers have changed size.
headers=$corpus/headers/include-x8.h
one_size=$(find /usr/include -type f -printf '%s\n' | awk '{ s += $1 } END { print s * 8 }')
if [ ! -f "$headers" ] || [ "$(stat -c %s "$headers")" != "$one_size" ]; then
  mkdir -p "$corpus/headers"
  find /usr/include -type f -print0 | LC_ALL=C sort -z | xargs -0 cat > "$headers.one"
  for _ in 1 2 3 4 5 6 7 8; do cat "$headers.one"; done > "$headers"
  rm "$headers.one"
fi

echo "quorlin-search: $binary"
echo "grep:           $(grep --version | head -n 1)"
echo "ripgrep:        $(rg --version | head -n 1)"
echo "ugrep:          $(ugrep --version | head -n 1)"
echo "headers file:   $(( $(stat -c %s "$headers") / 1048576 )) MiB"
echo "cpus:           $(nproc)"
export LC_ALL=C.UTF-8
python3 "$top/bench/compare-tools.py" --quorlin "$binary" \
  --corpus "$corpus" --out "$top/build/bench-out" --reps "$reps"
