#!/usr/bin/env python3
"""Writes a help project with one large saved page for the rewrite benchmark (seeded: every run
writes the same bytes).

project/page.htm      about 20 MB of real-looking markup: articles with headings, paragraphs,
                      tens of thousands of pictures and links, inline scripts, styles, comments
project/page_files/   the page's parts: distinct pictures, and copies of some of them under
                      page_files/copies/, so the comparison finds groups and the rewrite has
                      references to point at one copy

Prints a JSON line with the page size, the number of picture tags and how many of them name a
file that has a copy.
Usage: gen_project.py FOLDER [--megabytes N]
"""
import json
import os
import random
import sys

SEED = 5361


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    folder = sys.argv[1]
    megabytes = 20
    if len(sys.argv) == 4 and sys.argv[2] == "--megabytes":
        megabytes = int(sys.argv[3])
    rng = random.Random(SEED)
    parts = os.path.join(folder, "page_files")
    os.makedirs(os.path.join(parts, "copies"), exist_ok=True)

    pictures = []
    copied = set()
    for i in range(600):
        name = f"img{i:04d}.png"
        body = b"\x89PNG\r\n\x1a\n" + rng.randbytes(rng.randint(60, 900))
        with open(os.path.join(parts, name), "wb") as out:
            out.write(body)
        pictures.append(name)
        if i % 3 == 0:  # a third of the pictures have a copy the comparison will find
            with open(os.path.join(parts, "copies", name), "wb") as out:
                out.write(body)
            copied.add(name)

    words = ("the of and to in is for on that with as by this from at are be or an it was which "
             "page help file saved picture link index chapter section note table figure").split()

    def sentence():
        return " ".join(rng.choice(words) for _ in range(rng.randint(6, 18))).capitalize() + "."

    chunks = ['<!DOCTYPE html>\n<html lang="en"><head>\n'
              '<meta http-equiv="Content-Type" content="text/html; charset=utf-8">\n'
              '<title>Benchmark page</title>\n<link rel="stylesheet" href="page_files/site.css">\n'
              '<style>body { font: 14px sans-serif } .card > img { width: 64px }</style>\n'
              '<script src="page_files/site.js"></script>\n</head>\n<body class="article">\n']
    size = sum(len(c) for c in chunks)
    target = megabytes * 1000 * 1000
    images = 0
    images_with_copy = 0
    n = 0
    while size < target:
        n += 1
        picture = rng.choice(pictures)
        where = rng.choice(["page_files/", "./page_files/", "page_files/copies/"]) \
            if picture in copied else rng.choice(["page_files/", "./page_files/"])
        quote = rng.choice(['"', "'", ""])
        piece = (f'<div class="card" id="c{n}"><h3>{sentence()}</h3>\n'
                 f'<img src={quote}{where}{picture}{quote} alt="{rng.choice(words)} &amp; more" '
                 f'width="{rng.randint(16, 640)}" height={rng.randint(16, 480)}>\n'
                 f'<p>{sentence()} <a href="chapter{rng.randint(1, 400)}.htm#s{n}">{sentence()}</a> '
                 f'{sentence()} <b>{rng.choice(words)}</b> &lt;{rng.choice(words)}&gt;</p>\n')
        images += 1
        images_with_copy += picture in copied
        if n % 7 == 0:
            piece += (f'<!-- card {n} <img src="page_files/none.png"> -->\n'
                      f'<script>if (a < {n} && b > 0) document.write("<span>{n}</span>");</script>\n')
        if n % 11 == 0:
            other = rng.choice(pictures)
            piece += (f'<IMG SRC="page_files/{other}" ALT=x><input type=image '
                      f'src="page_files/{other}" name=go{n}>\n')
            images += 2
            images_with_copy += 2 * (other in copied)
        chunks.append(piece)
        size += len(piece)
    chunks.append("</body></html>\n")
    page = "".join(chunks).encode("utf-8")
    with open(os.path.join(folder, "page.htm"), "wb") as out:
        out.write(page)
    print(json.dumps({"page_bytes": len(page), "picture_tags": images,
                      "tags_naming_a_copied_file": images_with_copy,
                      "pictures": len(pictures), "copies": len(copied)}))


if __name__ == "__main__":
    main()
