#!/bin/bash
# Back up a directory.
set -euo pipefail

src=${1:-$HOME/docs}
dest="$HOME/backup-$(date +%Y%m%d)"

if [[ ! -d "$src" ]]; then
	echo "no such directory: $src" >&2
	exit 1
fi

for f in "$src"/*; do
	cp -a "$f" "$dest"/ || echo 'copy failed' # go on
done
count=${#dest}
echo `ls "$dest" | wc -l` files, $count
