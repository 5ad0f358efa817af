#!/usr/bin/env python3
"""Times OptimizeSize of the built Helpslim.dll on a project made by gen_project.py, and reading
the page's bytes, best of three runs (each on a fresh copy of the page). Prints JSON.

Usage: time_helpslim.py HELPSLIM_DLL PROJECT_FOLDER
"""
import ctypes
import json
import os
import re
import shutil
import sys
import time


def main():
    library, project = sys.argv[1], os.path.abspath(sys.argv[2])
    page = os.path.join(project, "page.htm")
    original = page + ".original"
    if not os.path.exists(original):
        shutil.copyfile(page, original)
    helpslim = ctypes.CDLL(os.path.abspath(library))
    helpslim.OptimizeSize.argtypes = [ctypes.c_char_p, ctypes.c_void_p]
    helpslim.OptimizeSize.restype = ctypes.c_int

    best_rewrite = best_read = None
    for _ in range(3):
        shutil.copyfile(original, page)
        started = time.perf_counter()
        with open(page, "rb") as source:
            data = source.read()
        seconds = time.perf_counter() - started
        best_read = seconds if best_read is None else min(best_read, seconds)

        started = time.perf_counter()
        helpslim.OptimizeSize(project.encode(), None)
        seconds = time.perf_counter() - started
        best_rewrite = seconds if best_rewrite is None else min(best_rewrite, seconds)

    with open(page, "rb") as result:
        rewritten = result.read()
    # Rewritten values are the representatives' full paths, which start with the project folder.
    changed = len(re.findall(rb"(?i)src=[\"']?" + re.escape(project.encode()) + rb"/", rewritten))
    # The original must be kept for the next run; the rewritten page stays for inspection.
    print(json.dumps({"bytes": len(data), "optimize_size_seconds": best_rewrite,
                      "read_seconds": best_read, "rewritten": changed}))


if __name__ == "__main__":
    main()
