#!/usr/bin/env python3
"""Writes a folder tree of random files shaped like a real collection of saved pages: groups of
identical copies, files of one size that differ in a single byte, and many files of their own.

The defaults make a tree a tenth of the full one; --full gives 20,000 files of about 2.3 GB with
2,364 groups, 30 % extra copies and 601 sets of same-size files that differ in one byte."""
import argparse
import json
import os
import random


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("out", help="folder to create (must not exist)")
    parser.add_argument("--full", action="store_true", help="the full-size tree")
    parser.add_argument("--files", type=int, help="number of files (default 2000, full 20000)")
    parser.add_argument("--total-mb", type=float, help="approximate total size in MB")
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()

    files = args.files or (20000 if args.full else 2000)
    scale = files / 20000
    total = (args.total_mb or 2300 * scale) * 1e6
    groups = max(1, round(2364 * scale))
    extras = max(groups, round(0.30 * files))
    near_sets = round(601 * scale)
    uniques = files - groups - extras - near_sets
    if uniques < near_sets:
        parser.error("too few files for this shape")

    rng = random.Random(args.seed)
    mean = total / files

    def size():
        # Log-normal sizes with the wanted mean; at least 64 bytes so two random files never
        # match by chance.
        sigma = 1.3
        mu = __import__("math").log(mean) - sigma * sigma / 2
        return max(64, min(int(rng.lognormvariate(mu, sigma)), 64 * 1024 * 1024))

    folders = [os.path.join(args.out, "site%02d" % s, "page%03d_files" % p)
               for s in range(max(1, files // 2000)) for p in range(40)]
    for f in folders:
        os.makedirs(f)
    counter = 0

    def write(content):
        nonlocal counter
        path = os.path.join(rng.choice(folders), "f%06d.bin" % counter)
        counter += 1
        with open(path, "wb") as out:
            out.write(content)
        return path

    copies = [1] * groups
    for _ in range(extras - groups):
        copies[rng.randrange(groups)] += 1
    sizes = {}
    written = 0

    def note(n):
        sizes.setdefault(n[0], []).append(n[1])

    for g in range(groups):
        content = os.urandom(size())
        for _ in range(1 + copies[g]):
            write(content)
            note((len(content), content[:4096]))
        written += len(content) * (1 + copies[g])
    for u in range(uniques):
        content = os.urandom(size())
        write(content)
        note((len(content), content[:4096]))
        written += len(content)
        if u < near_sets:
            # A file of the same size that differs in one byte anywhere in it.
            changed = bytearray(content)
            at = rng.randrange(len(changed))
            changed[at] ^= 0x5A
            write(bytes(changed))
            note((len(changed), bytes(changed[:4096])))
            written += len(changed)

    full_reads = 0
    for n, heads in sizes.items():
        if len(heads) < 2:
            continue
        seen = {}
        for h in heads:
            seen[h] = seen.get(h, 0) + 1
        full_reads += sum(c for c in seen.values() if c > 1 and n > 4096)
    stats = {"files": counter, "bytes": written, "groups": groups, "extra_copies": extras,
             "near_sets": near_sets, "files_needing_full_read": full_reads}
    print(json.dumps(stats))


if __name__ == "__main__":
    main()
