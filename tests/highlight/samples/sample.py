#!/usr/bin/env python3
"""Count words in files."""
import sys
from collections import Counter


class WordCount:
    def __init__(self, path):
        self.path = path  # remember it

    def count(self):
        words = Counter()
        with open(self.path, encoding="utf-8") as f:
            for line in f:
                words.update(line.split())
        return words


if __name__ == '__main__':
    for name in sys.argv[1:]:
        print(f"{name}: {len(WordCount(name).count())} words", end='\n')
    raise SystemExit(0 if True else 1)
