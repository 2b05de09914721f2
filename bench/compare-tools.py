#!/usr/bin/env python3
"""Times quorlin-search against GNU grep and ripgrep and checks that they agree.

    compare-tools.py --quorlin BIN --corpus DIR --out DIR [--reps N]

Run by compare-tools.sh, which builds the program and the corpus first. Every
query is a literal that none of the tools can match overlapping with itself,
so all of them report the same places. Each tool runs once untimed (to warm
the page cache), then N times; the table shows the median wall time and the
ratio quorlin-search / other tool (above 1: quorlin-search is slower).
Output goes to a file, never to /dev/null, which grep and ripgrep detect and
then stop at the first match.
"""

import argparse
import json
import os
import statistics
import subprocess
import sys
import time

# (label, text, case sensitive, corpus part)
QUERIES = [
    ("rare", "quorlinNeedle", True, "tree"),
    ("sparse", "FindMeMutex", True, "tree"),
    ("common", "return", True, "tree"),
    ("ignore-case", "findmemutex", False, "tree"),
    ("absent", "zzyzxNotThere", True, "tree"),
    ("big-sparse", "FindMeMutex", True, "big"),
    ("big-common", "return", True, "big"),
    ("big-absent", "zzyzxNotThere", True, "big"),
]

# The column of a hit agrees only where quorlin-search keeps the whole line
# start: it stores at most 255 bytes before a hit and counts from there.
COMPARABLE_COLUMN = 255


def quorlin_command(binary, text, case_sensitive, path, json_lines=False):
    command = [binary, "--pattern", "*"]
    command.append("--case-sensitive" if case_sensitive else "--ignore-case")
    if json_lines:
        command.append("--json")
    return command + ["--", text, path]


def tool_commands(args, text, case_sensitive, path):
    case = [] if case_sensitive else ["-i"]
    rg = ["rg", "--no-config", "-uuu", "-n", "--column", "--no-heading", "-F"]
    rg += ["-s"] if case_sensitive else ["-i"]
    return [
        ("quorlin-search", quorlin_command(args.quorlin, text, case_sensitive, path)),
        ("grep", ["grep", "-rnF"] + case + ["--", text, path]),
        ("rg -j1", rg + ["-j1", "--", text, path]),
        ("rg", rg + ["--", text, path]),
    ]


def run_to_file(command, out_path):
    with open(out_path, "wb") as out:
        start = time.perf_counter()
        result = subprocess.run(command, stdout=out, stderr=subprocess.PIPE)
        elapsed = time.perf_counter() - start
    if result.returncode not in (0, 1):
        sys.exit(f"{command[0]} failed ({result.returncode}): {result.stderr.decode(errors='replace')}")
    return elapsed


def median_time(command, out_path, reps):
    run_to_file(command, out_path)  # warms the cache
    return statistics.median(run_to_file(command, out_path) for _ in range(reps))


def read_lines(path):
    with open(path, "rb") as f:
        return f.read().split(b"\n")[:-1]


def quorlin_hits(args, text, case_sensitive, path, out_path):
    run_to_file(quorlin_command(args.quorlin, text, case_sensitive, path, json_lines=True), out_path)
    by_offset, by_column = set(), set()
    for raw in read_lines(out_path):
        record = json.loads(raw)
        if "line" not in record:
            continue
        name = os.path.normpath(record["path"])
        by_offset.add((name, record["line"], record["offset"]))
        if record["start"] + 1 <= COMPARABLE_COLUMN:
            by_column.add((name, record["line"], record["start"] + 1))
    return by_offset, by_column


def grep_hits(text, case_sensitive, path, out_path):
    case = [] if case_sensitive else ["-i"]
    run_to_file(["grep", "-rnobF"] + case + ["--", text, path], out_path)
    hits = set()
    for raw in read_lines(out_path):
        name, line, offset, _ = raw.split(b":", 3)
        hits.add((os.path.normpath(name.decode()), int(line), int(offset)))
    return hits


def rg_hits(text, case_sensitive, path, out_path):
    case = ["-s"] if case_sensitive else ["-i"]
    run_to_file(["rg", "--no-config", "-uuu", "--vimgrep", "-F"] + case + ["--", text, path], out_path)
    hits = set()
    for raw in read_lines(out_path):
        name, line, column, _ = raw.split(b":", 3)
        if int(column) <= COMPARABLE_COLUMN:
            hits.add((os.path.normpath(name.decode()), int(line), int(column)))
    return hits


def compare(label, what, ours, theirs):
    if ours == theirs:
        return True
    print(f"  {label}: {what} disagree: {len(ours - theirs)} only in quorlin-search, "
          f"{len(theirs - ours)} only in the other tool")
    for hit in sorted(ours - theirs)[:3]:
        print(f"    quorlin-search only: {hit}")
    for hit in sorted(theirs - ours)[:3]:
        print(f"    other only:          {hit}")
    return False


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--quorlin", required=True)
    parser.add_argument("--corpus", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--reps", type=int, default=5)
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    out_path = os.path.join(args.out, "output.txt")

    print("Checking that the tools agree (path, line, offset with grep; path, line, column with rg)")
    agreed = True
    hit_counts = {}
    for label, text, case_sensitive, part in QUERIES:
        path = os.path.join(args.corpus, part)
        by_offset, by_column = quorlin_hits(args, text, case_sensitive, path, out_path)
        hit_counts[label] = len(by_offset)
        agreed &= compare(label, "grep hits", by_offset, grep_hits(text, case_sensitive, path, out_path))
        agreed &= compare(label, "rg hits", by_column, rg_hits(text, case_sensitive, path, out_path))
        print(f"  {label:12} {len(by_offset):9} hits, {len(by_column):9} with comparable columns")

    print(f"\nMedian of {args.reps} warm runs, seconds; ratio = quorlin-search / tool")
    tools = [name for name, _ in tool_commands(args, "", True, "")]
    header = f"{'query':12} {'hits':>9} " + " ".join(f"{t:>14}" for t in tools)
    header += " " + " ".join(f"{'/' + t:>10}" for t in tools[1:])
    print(header)
    for label, text, case_sensitive, part in QUERIES:
        path = os.path.join(args.corpus, part)
        times = [median_time(command, out_path, args.reps)
                 for _, command in tool_commands(args, text, case_sensitive, path)]
        row = f"{label:12} {hit_counts[label]:9} " + " ".join(f"{t:14.3f}" for t in times)
        row += " " + " ".join(f"{times[0] / t:10.2f}" for t in times[1:])
        print(row, flush=True)
    os.remove(out_path)
    if not agreed:
        print("\nThe tools disagree on some hits (see above).")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
