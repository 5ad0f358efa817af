#!/usr/bin/env python3
"""Writes ten pages of one documentation site into a folder: every page loads the site's style
sheet, its two web fonts (real fonts of the machine, both used by the text), its logo and its
script; each page has its own text and its own picture."""
import os
import random
import shutil
import sys
import zlib
import struct

FONTS = [("Body", "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", "body.ttf"),
         ("Heading", "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf", "heading.ttf")]


def png(width, height, seed):
    """A PNG of noise, so it does not compress away."""
    rng = random.Random(seed)
    rows = b"".join(b"\x00" + bytes(rng.getrandbits(8) for _ in range(width * 3)) for _ in range(height))
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")


def main(folder):
    static = os.path.join(folder, "static")
    os.makedirs(os.path.join(static, "fonts"), exist_ok=True)
    os.makedirs(os.path.join(folder, "guide"), exist_ok=True)
    faces = ""
    for family, source, name in FONTS:
        shutil.copy(source, os.path.join(static, "fonts", name))
        faces += "@font-face { font-family: %s; src: url(fonts/%s) format('truetype') }\n" % (family, name)
    rules = "".join(".api-%d { margin: %dpx; padding: %dpx %dpx; border-left: 3px solid #%06x }\n"
                    % (i, i % 7, i % 5, i % 9, (i * 2654435761) & 0xFFFFFF) for i in range(1500))
    with open(os.path.join(static, "site.css"), "w") as out:
        out.write(faces + "body { font-family: Body; background: #fff url(logo.png) no-repeat right top }\n"
                  "h1, h2 { font-family: Heading }\n" + rules)
    with open(os.path.join(static, "logo.png"), "wb") as out:
        out.write(png(96, 96, 1))
    with open(os.path.join(static, "site.js"), "w") as out:
        out.write("".join("function helper%d(x) { return x * %d + %d; }\n" % (i, i, i * 3) for i in range(1200)))
    words = ("configure install module option value return error message build test page "
             "request handler stream buffer index field record").split()
    for number in range(10):
        rng = random.Random(100 + number)
        paragraphs = "".join("<p class=api-%d>%s.</p>\n" % (rng.randrange(1500), " ".join(rng.choice(words) for _ in range(60)))
                             for _ in range(60))
        with open(os.path.join(folder, "guide", "page%d.png" % number), "wb") as out:
            out.write(png(120, 80, 10 + number))
        with open(os.path.join(folder, "guide", "page%d.html" % number), "w") as out:
            out.write("<!DOCTYPE html><html><head><meta charset=utf-8><title>Guide, chapter %d</title>"
                      "<link rel=stylesheet href=../static/site.css><script src=../static/site.js></script>"
                      "</head><body><h1>Chapter %d</h1><img src=page%d.png width=120 height=80>\n%s"
                      "</body></html>\n" % (number, number, number, paragraphs))


if __name__ == "__main__":
    main(sys.argv[1])
