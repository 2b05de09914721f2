#!/usr/bin/env python3
"""Builds the deterministic corpus of the tool comparison.

    make-corpus.py DIR [--files N] [--big-mib M]

DIR/tree/ gets N source-like files in a three-level directory tree, and
DIR/big/huge.log one file of about M MiB. Everything comes from one seeded
generator, so every run writes the same bytes; a finished corpus is marked
by DIR/corpus.done (holding the parameters) and is reused when the
parameters match.

The text is ASCII with a few Latin-1 letters in UTF-8, LF line ends, some
CR LF files, and lines mostly far shorter than 255 bytes; a few long lines
put hits beyond column 255, where the tools report columns differently.
Needle words are planted at known rates so the queries have rare, common
and absent hits.
"""

import argparse
import os
import random
import shutil
import sys

SEED = 20261222
FORMAT_VERSION = 1

IDENTIFIERS = [
    "buffer", "count", "index", "result", "value", "offset", "length", "node",
    "entry", "handle", "status", "config", "request", "worker", "context",
    "pattern", "window", "matcher", "listing", "record", "stream", "token",
    "cursor", "parser", "reader", "writer", "table", "column", "width",
    "height", "limit", "chunk", "flag", "state", "queue", "slot", "range",
]
KEYWORDS = ["if", "for", "while", "return", "const", "static", "int", "char",
            "unsigned", "struct", "void", "auto", "switch", "case", "break"]
COMMENT_WORDS = ["the", "a", "of", "to", "when", "is", "not", "this", "every",
                 "line", "file", "size", "Größe", "Übersicht", "naïve", "déjà",
                 "keeps", "reads", "writes", "counts", "after", "before"]
EXTENSIONS = [".c", ".h", ".cpp", ".txt", ".py", ".log"]

# Planted words: the rare one in about one file of 200, the other in
# about one line of 5000. Neither has a proper prefix that is also its
# suffix, so no tool can report overlapping hits for them.
RARE_NEEDLE = "quorlinNeedle"
SPARSE_NEEDLE = "FindMeMutex"


def build_line_pool(rng, size):
    """Lines of code, comments and prose; each ends with LF."""
    pool = []
    for _ in range(size):
        kind = rng.random()
        ident = rng.choice(IDENTIFIERS)
        other = rng.choice(IDENTIFIERS)
        indent = " " * (4 * rng.randrange(0, 4))
        if kind < 0.30:
            line = f"{indent}{rng.choice(KEYWORDS)} ({ident} < {other}) {{"
        elif kind < 0.50:
            line = f"{indent}return {ident}_{rng.randrange(1000)} + {other};"
        elif kind < 0.65:
            words = " ".join(rng.choice(COMMENT_WORDS) for _ in range(rng.randrange(3, 14)))
            line = f"{indent}// {words}"
        elif kind < 0.80:
            line = f"{indent}{ident}[{rng.randrange(64)}] = {other}->{rng.choice(IDENTIFIERS)}({rng.randrange(100000)});"
        elif kind < 0.90:
            line = f"{indent}}}"
        elif kind < 0.97:
            line = ""
        else:
            line = f'{indent}printf("%d {ident} {other}\\n", {rng.randrange(1 << 20)});'
        pool.append(line + "\n")
    return pool


def long_line(rng):
    """A line of 300 to 700 bytes with a planted needle somewhere in it."""
    parts = []
    total = 0
    target = rng.randrange(300, 700)
    while total < target:
        word = rng.choice(IDENTIFIERS)
        parts.append(word)
        total += len(word) + 1
    parts.insert(rng.randrange(len(parts)), SPARSE_NEEDLE)
    return " ".join(parts) + "\n"


def file_text(rng, pool, lines, crlf):
    chosen = rng.choices(pool, k=lines)
    if rng.random() < 0.005:
        chosen[rng.randrange(lines)] = f"    // {RARE_NEEDLE}: planted here\n"
    for _ in range(lines // 5000 + (1 if rng.random() < 0.2 else 0)):
        position = rng.randrange(lines)
        chosen[position] = chosen[position].rstrip("\n") + f" {SPARSE_NEEDLE}();\n"
    if rng.random() < 0.01:
        chosen[rng.randrange(lines)] = long_line(rng)
    text = "".join(chosen)
    if crlf:
        text = text.replace("\n", "\r\n")
    return text.encode("utf-8")


def write_tree(rng, pool, root, files):
    count = 0
    top = 0
    while count < files:
        for middle in range(12):
            for leaf in range(8):
                directory = os.path.join(root, f"mod{top:03d}", f"part{middle:02d}", f"leaf{leaf}")
                os.makedirs(directory, exist_ok=True)
                for _ in range(rng.randrange(4, 16)):
                    if count >= files:
                        return count
                    name = f"{rng.choice(IDENTIFIERS)}_{count:06d}{rng.choice(EXTENSIONS)}"
                    lines = int(rng.lognormvariate(4.3, 0.9)) + 1
                    data = file_text(rng, pool, lines, rng.random() < 0.05)
                    with open(os.path.join(directory, name), "wb") as out:
                        out.write(data)
                    count += 1
        top += 1
    return count


def write_big(rng, pool, path, mib):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    wanted = mib * 1024 * 1024
    written = 0
    with open(path, "wb") as out:
        while written < wanted:
            block = file_text(rng, pool, 20000, False)
            out.write(block)
            written += len(block)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("directory")
    parser.add_argument("--files", type=int, default=40000)
    parser.add_argument("--big-mib", type=int, default=1024)
    args = parser.parse_args()

    marker = os.path.join(args.directory, "corpus.done")
    stamp = f"version={FORMAT_VERSION} seed={SEED} files={args.files} big-mib={args.big_mib}\n"
    if os.path.exists(marker):
        with open(marker) as f:
            if f.read() == stamp:
                print(f"corpus: reusing {args.directory}")
                return 0
    if os.path.exists(args.directory):
        shutil.rmtree(args.directory)
    os.makedirs(args.directory)

    rng = random.Random(SEED)
    pool = build_line_pool(rng, 50000)
    print(f"corpus: writing {args.files} files to {args.directory}/tree", flush=True)
    write_tree(rng, pool, os.path.join(args.directory, "tree"), args.files)
    print(f"corpus: writing {args.big_mib} MiB to {args.directory}/big/huge.log", flush=True)
    write_big(rng, pool, os.path.join(args.directory, "big", "huge.log"), args.big_mib)
    with open(marker, "w") as f:
        f.write(stamp)
    return 0


if __name__ == "__main__":
    sys.exit(main())
