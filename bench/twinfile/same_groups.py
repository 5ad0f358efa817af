#!/usr/bin/env python3
"""Writes duplicate groups in one normal form (paths sorted within a group, groups sorted, one
group a line, paths separated by TAB) so that listings of different tools can be compared.

Usage: same_groups.py pairs FILE   ComparePath's pairs, "first<TAB>second" a line (chained pairs
                                   join their groups)
       same_groups.py sets FILE    blank-line separated sets, one path a line (jdupes, fdupes,
                                   rmlint's fdupes output)
"""
import sys


def groups_of_pairs(lines):
    parent = {}

    def root(path):
        parent.setdefault(path, path)
        while parent[path] != path:
            parent[path] = parent[parent[path]]
            path = parent[path]
        return path

    for line in lines:
        if not line.strip():
            continue
        first, second = line.rstrip("\n").split("\t")
        parent[root(first)] = root(second)
    groups = {}
    for path in list(parent):
        groups.setdefault(root(path), []).append(path)
    return list(groups.values())


def groups_of_sets(lines):
    groups, current = [], []
    for line in lines:
        path = line.rstrip("\n")
        if path:
            current.append(path)
        elif current:
            groups.append(current)
            current = []
    if current:
        groups.append(current)
    return [g for g in groups if len(g) > 1]


def main():
    kind, name = sys.argv[1], sys.argv[2]
    with open(name, encoding="utf-8", errors="surrogateescape") as listing:
        lines = listing.readlines()
    groups = groups_of_pairs(lines) if kind == "pairs" else groups_of_sets(lines)
    for group in sorted(sorted(g) for g in groups):
        sys.stdout.write("\t".join(group) + "\n")


if __name__ == "__main__":
    main()
