#!/usr/bin/env python3
"""Writes a page of about 1 MB in all into a folder: index.html, style.css and 30 images."""
import os
import random
import struct
import sys
import zlib


def png(width, height, seed):
    rng = random.Random(seed)
    rows = b"".join(b"\x00" + bytes(rng.randrange(256) for _ in range(width * 3))
                    for _ in range(height))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(rows, 1)) + chunk(b"IEND", b""))


def main(folder):
    os.makedirs(os.path.join(folder, "img"), exist_ok=True)
    images = 30
    for i in range(images):
        with open(os.path.join(folder, "img", "picture%02d.png" % i), "wb") as out:
            out.write(png(80, 80, i))  # about 19 KB each, random pixels do not compress
    with open(os.path.join(folder, "style.css"), "w") as out:
        out.write("body { font-family: sans-serif; background: url(img/picture00.png); }\n"
                  "p { margin: 0.4em 0; }\n")
    rng = random.Random(7)
    words = ["page", "collector", "article", "book", "folder", "image", "style", "address",
             "offline", "reading", "saved", "queue", "fetch", "tray", "task"]
    parts = ["<!DOCTYPE html><html><head><meta charset='utf-8'><title>Benchmark page</title>"
             "<link rel='stylesheet' href='style.css'></head><body><h1>Benchmark page</h1>"]
    size = sum(len(p) for p in parts)
    paragraph = 0
    while size < 430_000:  # with the images about 1 MB in all
        text = " ".join(rng.choice(words) for _ in range(120))
        block = "<p id='p%d'>%s</p>\n" % (paragraph, text)
        if paragraph % 40 == 0 and paragraph // 40 < images:
            block += "<img src='img/picture%02d.png' width='80' height='80' alt=''>\n" % (
                paragraph // 40)
        parts.append(block)
        size += len(block)
        paragraph += 1
    for i in range(paragraph // 40 + 1, images):  # any images the text did not reach
        parts.append("<img src='img/picture%02d.png' width='80' height='80' alt=''>\n" % i)
    parts.append("</body></html>\n")
    with open(os.path.join(folder, "index.html"), "w") as out:
        out.write("".join(parts))


if __name__ == "__main__":
    main(sys.argv[1])
