#!/usr/bin/env python3
"""Writes a large page into a folder: page.html of about SIZE_MB megabytes, its style sheet and an
image.

    gen_huge_page.py FOLDER SIZE_MB [text|table]

text:  an article: sections of paragraphs with links, emphasis and a style element, the way a long
       document or a book on one page looks (about 600 bytes of markup per paragraph).
table: a data table of short cells, the way a log or a listing looks (many small elements: about
       25 bytes of markup per cell).
"""
import os
import sys
import zlib
import struct


def png():
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    header = struct.pack(">IIBBBBB", 1, 1, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(b"\x00\xff\x80\x00")) + chunk(b"IEND", b""))


def main(folder, size_mb, kind):
    os.makedirs(folder, exist_ok=True)
    target = int(size_mb * 1024 * 1024)
    with open(os.path.join(folder, "logo.png"), "wb") as out:
        out.write(png())
    with open(os.path.join(folder, "style.css"), "w") as out:
        out.write("body { font-family: serif; background: url(logo.png); }\n"
                  "td { padding: 2px; } .n { color: #555; }\n")
    head = ("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Large page of %s MB</title>"
            "<link rel=\"stylesheet\" href=\"style.css\"><style>h2 { color: #224; }</style></head>"
            "<body><h1>Large page</h1><img src=\"logo.png\" alt=\"logo\">\n" % size_mb)
    tail = "</body></html>\n"
    written = len(head) + len(tail)
    with open(os.path.join(folder, "page.html"), "w") as out:
        out.write(head)
        n = 0
        if kind == "table":
            out.write("<table>\n")
            written += len("<table>\n</table>\n")
            while written < target:
                row = "<tr><td class=\"n\">%d</td>%s</tr>\n" % (
                    n, "".join("<td>c%d.%d</td>" % (n % 997, i) for i in range(8)))
                out.write(row)
                written += len(row)
                n += 1
            out.write("</table>\n")
        else:
            while written < target:
                if n % 50 == 0:
                    block = "<h2 id=\"s%d\">Section %d</h2>\n" % (n, n // 50)
                else:
                    block = ("<p>Paragraph %d: Lorem ipsum dolor sit amet, <a href=\"#s%d\">consectetur</a> "
                             "adipiscing elit, sed do <em>eiusmod tempor</em> incididunt ut labore et dolore "
                             "magna aliqua. Ut enim ad minim veniam, quis nostrud exercitation ullamco laboris "
                             "nisi ut aliquip ex ea commodo consequat. Duis aute irure dolor in reprehenderit in "
                             "voluptate velit esse cillum dolore eu fugiat nulla pariatur. Excepteur sint "
                             "occaecat cupidatat non proident, sunt in culpa qui officia deserunt mollit anim "
                             "id est laborum.</p>\n" % (n, n - n % 50))
                out.write(block)
                written += len(block)
                n += 1
        out.write(tail)


if __name__ == "__main__":
    main(sys.argv[1], float(sys.argv[2]), sys.argv[3] if len(sys.argv) > 3 else "text")
