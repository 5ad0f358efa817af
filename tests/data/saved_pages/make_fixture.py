#!/usr/bin/env python3
"""Rebuilds this fixture: real pages saved from a small local site by headless Chromium.

A site of three pages (shared logo, shared photos, a style sheet with a background picture, a
script) is served from 127.0.0.1. Chromium loads each page and dumps its document; the page and
every part it uses are then laid out as the browser's "save page complete" lays them out:
NAME.html with a "saved from url" comment, and NAME_files/ holding the parts, the page's
references pointing into that folder.

Usage: make_fixture.py [output folder]   (default: the folder of this script)
"""
import functools
import http.server
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import urllib.request
import zlib


def png(width, height, colour, stripe):
    """A small PNG of one colour with a stripe of another."""
    rows = b""
    for y in range(height):
        row = b"\x00"
        for x in range(width):
            row += bytes(stripe if (x // 4 + y // 4) % 5 == 0 else colour)
        rows += row
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")


PAGES = {
    "index.html": """<!DOCTYPE html>
<html lang=en><head><meta charset="utf-8"><title>Field notes &amp; pictures</title>
<link rel="stylesheet" href="style.css">
<script src="script.js"></script>
<!-- the header is shared by every page -->
</head><body>
<div class=banner><img src="logo.png" alt="Site logo" width=64 height=48></div>
<h1>Field notes</h1>
<p>Notes from the trip, with <a href="about.html">a word about us</a> and
<a href="gallery.html?from=index#top">the gallery</a>. 3 &lt; 4 &gt; 2.</p>
<img src="photos/lake.png" alt="Lake" width=96 height=64>
<script>if (document.images.length < 10 && 1 > 0) { document.title += ''; }</script>
<noscript><img src="logo.png" alt="no script"></noscript>
</body></html>
""",
    "about.html": """<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>About</title>
<link rel="stylesheet" href="style.css"></head>
<body><div class="banner"><img src="logo.png" alt="Site logo" width="64" height="48"></div>
<h1>About us</h1><p>We walk and take pictures.</p>
<p><img src='photos/hill.png' alt='Hill' width='96' height='64'></p>
<p><a href="index.html">Back</a></p></body></html>
""",
    "gallery.html": """<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Gallery</title>
<link rel="stylesheet" href="style.css"></head>
<body><div class="banner"><img src="logo.png" alt="Site logo" width="64" height="48"></div>
<h1 id="top">Gallery</h1>
<table><tr><td><img src="photos/lake.png" alt="Lake" width="96" height="64"></td>
<td><img src="photos/hill.png" alt="Hill" width="96" height="64"></td>
<td><img src="photos/forest.png" alt="Forest" width="96" height="64"></td></tr></table>
<p><a href="index.html">Home</a></p></body></html>
""",
}

STYLE = """body { font-family: sans-serif; margin: 16px; background: #fafafa; }
.banner { background: url("bg.png") repeat-x; padding: 4px; }
img { border: 1px solid #888; margin: 4px; }
"""


def build_site(folder):
    for name, text in PAGES.items():
        with open(os.path.join(folder, name), "w", encoding="utf-8") as f:
            f.write(text)
    with open(os.path.join(folder, "style.css"), "w") as f:
        f.write(STYLE)
    with open(os.path.join(folder, "script.js"), "w") as f:
        f.write("document.documentElement.dataset.loaded = 'yes';\n")
    os.makedirs(os.path.join(folder, "photos"))
    pictures = {
        "logo.png": (64, 48, (200, 40, 40), (250, 220, 60)),
        "bg.png": (8, 40, (220, 230, 250), (200, 210, 240)),
        "photos/lake.png": (96, 64, (40, 90, 200), (240, 240, 255)),
        "photos/hill.png": (96, 64, (60, 160, 60), (120, 90, 40)),
        "photos/forest.png": (96, 64, (20, 80, 30), (90, 60, 20)),
    }
    for name, (w, h, colour, stripe) in pictures.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(png(w, h, colour, stripe))


def dump_dom(url):
    command = ["chromium", "--headless", "--disable-gpu", "--dump-dom", url]
    if os.geteuid() == 0:
        command.insert(1, "--no-sandbox")
    return subprocess.run(command, check=True, capture_output=True, text=True, timeout=120).stdout


def save_complete(url, page_name, output):
    """Saves the page as NAME.html + NAME_files/ the way the browser's complete save does."""
    dom = dump_dom(url)
    stem = os.path.splitext(page_name)[0]
    files = stem + "_files"
    parts = os.path.join(output, files)
    os.makedirs(parts, exist_ok=True)
    base = url.rsplit("/", 1)[0] + "/"

    def fetch(reference):
        name = os.path.basename(reference.split("?")[0])
        data = urllib.request.urlopen(base + reference).read()
        with open(os.path.join(parts, name), "wb") as f:
            f.write(data)
        if name.endswith(".css"):
            for inner in re.findall(r'url\("([^"]+)"\)', data.decode()):
                inner_data = urllib.request.urlopen(base + inner).read()
                with open(os.path.join(parts, os.path.basename(inner)), "wb") as f:
                    f.write(inner_data)
        return files + "/" + name

    def rewrite(match):
        attribute, reference = match.group(1), match.group(2)
        if reference.startswith(("http:", "https:", "#")) or reference.endswith(".html") or ".html?" in reference:
            return match.group(0)
        return '%s="%s"' % (attribute, fetch(reference))

    dom = re.sub(r'\b(src|href)="([^"]+)"', rewrite, dom)
    dom = dom.replace("<html", "<!-- saved from url=(%04d)%s -->\n<html" % (len(url), url), 1)
    with open(os.path.join(output, page_name), "w", encoding="utf-8") as f:
        f.write(dom)


def main():
    output = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    site = tempfile.mkdtemp(prefix="saved-pages-site-")
    try:
        build_site(site)
        handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=site)
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        port = server.server_address[1]
        for name in PAGES:
            for old in (name, os.path.splitext(name)[0] + "_files"):
                path = os.path.join(output, old)
                if os.path.isdir(path):
                    shutil.rmtree(path)
            save_complete("http://127.0.0.1:%d/%s" % (port, name), name, output)
        server.shutdown()
    finally:
        shutil.rmtree(site)


if __name__ == "__main__":
    main()
