#!/usr/bin/env python3
"""Times quorlin-search against GNU grep, ugrep and ripgrep and checks that they agree.

    compare-tools.py --quorlin BIN --corpus DIR --out DIR [--reps N]

Run by compare-tools.sh, which builds the program and the corpus first. Every
query is a literal that none of the tools can match overlapping with itself,
so all of them report the same places. Each tool runs once untimed (to warm
the page cache), then N times; the table shows the median wall time and
ratios of quorlin-search to the other tools (above 1: quorlin-search is
slower), and the peak memory of quorlin-search. Output goes to a file, never
to /dev/null, which grep and ripgrep detect and then stop at the first match.
"""

import argparse
import json
import os
import re
import statistics
import subprocess
import sys
import time

# (label, text, case sensitive, corpus part); "headers" is a directory of
# one file: the headers of /usr/include one after the other, eight times.
# The "file" rows name that file itself, as a user searching one file does.
QUERIES = [
    ("rare", "quorlinNeedle", True, "tree"),
    ("sparse", "FindMeMutex", True, "tree"),
    ("common", "return", True, "tree"),
    ("ignore-case", "findmemutex", False, "tree"),
    ("absent", "zzyzxNotThere", True, "tree"),
    ("big-sparse", "FindMeMutex", True, "big"),
    ("big-common", "return", True, "big"),
    ("big-absent", "zzyzxNotThere", True, "big"),
    ("hdr-rare", "PTHREAD_MUTEX_INITIALIZER", True, "headers"),
    ("hdr-icase", "pthread_mutex_initializer", False, "headers"),
    ("hdr-common", "return", True, "headers"),
    ("file-rare", "PTHREAD_MUTEX_INITIALIZER", True, "headers/include-x8.h"),
    ("file-common", "return", True, "headers/include-x8.h"),
]

# The column of a hit agrees only where quorlin-search keeps the whole line
# start: it stores at most 255 bytes before a hit and counts from there.
COMPARABLE_COLUMN = 255


def quorlin_command(binary, text, case_sensitive, path, json_lines=False, threads=None):
    command = [binary, "--pattern", "*"]
    if threads is not None:
        command.append(f"-j{threads}")
    command.append("--case-sensitive" if case_sensitive else "--ignore-case")
    if json_lines:
        command.append("--json")
    return command + ["--", text, path]


def tool_commands(args, text, case_sensitive, path):
    case = [] if case_sensitive else ["-i"]
    rg = ["rg", "--no-config", "-uuu", "-H", "-n", "--column", "--no-heading", "-F"]
    rg += ["-s"] if case_sensitive else ["-i"]
    return [
        ("quorlin -j1", quorlin_command(args.quorlin, text, case_sensitive, path, threads=1)),
        ("quorlin", quorlin_command(args.quorlin, text, case_sensitive, path)),
        ("grep", ["grep", "-rHnF"] + case + ["--", text, path]),
        ("ugrep", ["ugrep", "-rHnF", "--hidden"] + case + ["--", text, path]),
        ("rg -j1", rg + ["-j1", "--", text, path]),
        ("rg", rg + ["--", text, path]),
    ]


# Ratios shown: (numerator, denominator) by tool name.
RATIOS = [
    ("quorlin", "rg"),
    ("quorlin", "rg -j1"),
    ("quorlin -j1", "rg -j1"),
    ("quorlin", "grep"),
    ("quorlin", "ugrep"),
]


def run_to_file(command, out_path):
    """Wall time of one run in seconds."""
    with open(out_path, "wb") as out, open(out_path + ".err", "wb") as err:
        start = time.perf_counter()
        result = subprocess.run(command, stdout=out, stderr=err)
        elapsed = time.perf_counter() - start
    if result.returncode not in (0, 1):
        with open(out_path + ".err", "rb") as err:
            sys.exit(f"{command[0]} failed ({result.returncode}): {err.read().decode(errors='replace')}")
    return elapsed


def peak_memory(command, out_path):
    """Peak resident memory of one run in MiB, as GNU time measures it: the
    rusage of a child of this script would count this script's own memory,
    which the child has until it runs the command."""
    run_to_file(["/usr/bin/time", "-f", "%M", "-o", out_path + ".mem"] + command, out_path)
    with open(out_path + ".mem") as f:
        return int(f.read().split()[-1]) / 1024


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


def offset_hits(tool, text, case_sensitive, path, out_path):
    """(path, line, offset) of every hit, from grep or ugrep."""
    case = [] if case_sensitive else ["-i"]
    extra = ["--hidden"] if tool == "ugrep" else []
    run_to_file([tool, "-rHnobF"] + extra + case + ["--", text, path], out_path)
    hits = set()
    # PATH:LINE:OFFSET:TEXT; ugrep puts "+" in place of ":" for the further
    # hits of a line. TEXT is the literal as found, as long as the query.
    for raw in read_lines(out_path):
        head = raw[:len(raw) - len(text.encode()) - 1]
        found = re.match(rb"^(.*)[:+](\d+)[:+](\d+)$", head)
        if found is None:
            sys.exit(f"{tool}: cannot read the line {raw[:200]!r}")
        hits.add((os.path.normpath(found.group(1).decode()), int(found.group(2)), int(found.group(3))))
    return hits


def rg_hits(text, case_sensitive, path, out_path):
    case = ["-s"] if case_sensitive else ["-i"]
    run_to_file(["rg", "--no-config", "-uuu", "-H", "--vimgrep", "-F"] + case + ["--", text, path], out_path)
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

    print("Checking that the tools agree (path, line, offset with grep and ugrep; "
          "path, line, column with rg; the whole output with quorlin-search -j1)")
    agreed = True
    hit_counts = {}
    for label, text, case_sensitive, part in QUERIES:
        path = os.path.join(args.corpus, part)
        by_offset, by_column = quorlin_hits(args, text, case_sensitive, path, out_path)
        hit_counts[label] = len(by_offset)
        for tool in ("grep", "ugrep"):
            agreed &= compare(label, tool + " hits", by_offset,
                              offset_hits(tool, text, case_sensitive, path, out_path))
        agreed &= compare(label, "rg hits", by_column, rg_hits(text, case_sensitive, path, out_path))
        outputs = []
        for threads in (1, None):
            run_to_file(quorlin_command(args.quorlin, text, case_sensitive, path, True, threads), out_path)
            with open(out_path, "rb") as f:
                outputs.append(f.read())
        if outputs[0] != outputs[1]:
            print(f"  {label}: quorlin-search -j1 and its default differ")
            agreed = False
        print(f"  {label:12} {len(by_offset):9} hits, {len(by_column):9} with comparable columns")

    print(f"\nMedian of {args.reps} warm runs, seconds; ratios of quorlin-search to the others "
          "(above 1: slower); peak memory of quorlin-search (default threads) in MiB")
    tools = [name for name, _ in tool_commands(args, "", True, "")]
    header = f"{'query':12} {'hits':>9} " + " ".join(f"{t:>11}" for t in tools)
    header += " " + " ".join(f"{a.replace('quorlin', 'q') + '/' + b:>10}" for a, b in RATIOS) + f" {'MiB':>6}"
    print(header)
    for label, text, case_sensitive, part in QUERIES:
        path = os.path.join(args.corpus, part)
        commands = dict(tool_commands(args, text, case_sensitive, path))
        times = {name: median_time(command, out_path, args.reps) for name, command in commands.items()}
        row = f"{label:12} {hit_counts[label]:9} " + " ".join(f"{times[t]:11.3f}" for t in tools)
        row += " " + " ".join(f"{times[a] / times[b]:10.2f}" for a, b in RATIOS)
        row += f" {peak_memory(commands['quorlin'], out_path):6.0f}"
        print(row, flush=True)

    # Peak memory must not grow with the tree: the same search of one
    # part of it and of the whole.
    tree = os.path.join(args.corpus, "tree")
    parts = sorted(os.path.join(tree, d) for d in os.listdir(tree) if os.path.isdir(os.path.join(tree, d)))
    if parts:
        small = peak_memory(quorlin_command(args.quorlin, "return", True, parts[0]), out_path)
        whole = peak_memory(quorlin_command(args.quorlin, "return", True, tree), out_path)
        print(f"\nPeak memory of quorlin-search, 'return': {small:.0f} MiB on {os.path.relpath(parts[0], tree)} "
              f"(1/{len(parts)} of the tree), {whole:.0f} MiB on the whole tree")
    os.remove(out_path)
    for leftover in (".err", ".mem"):
        if os.path.exists(out_path + leftover):
            os.remove(out_path + leftover)
    if not agreed:
        print("\nThe tools disagree on some hits (see above).")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
