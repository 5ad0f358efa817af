#!/usr/bin/env bash
# Times OptimizeSize's rewrite of one large page against the lol-html rewriter (npm) doing the
# same attribute rewrite, and against reading the page's bytes. Warm cache, best of three.
#
# Usage: bench/helpslim/run.sh [--build DIR] [--megabytes N] [--keep]
#   --build DIR     the build folder holding bin/Helpslim.dll (default: build)
#   --megabytes N   size of the page (default 20)
#   --keep          keep the generated project
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
build="$repo/build"
megabytes=20
keep=0
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$(cd "$2" && pwd); shift ;;
    --megabytes) megabytes="$2"; shift ;;
    --keep) keep=1 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
  shift
done

library="$build/bin/Helpslim.dll"
if [ ! -f "$library" ] || [ ! -f "$build/bin/Tagsift.DLL" ] || [ ! -f "$build/bin/chm/Twinfile.DLL" ]; then
  echo "build first: cmake --build $build --target helpslim" >&2
  exit 1
fi

# node and npm from Debian's packages (when running as root), lol-html from the npm registry,
# kept in the build folder between runs.
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null 2>&1; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends nodejs npm >/dev/null
  fi
  command -v npm >/dev/null 2>&1 || { echo "needs node and npm (Debian: nodejs npm)" >&2; exit 1; }
fi
node_folder="$build/bench/helpslim-node"
if [ ! -d "$node_folder/node_modules/lol-html" ]; then
  mkdir -p "$node_folder"
  (cd "$node_folder" && npm install --no-audit --no-fund --silent lol-html@2.3.0 >/dev/null)
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/helpslim-bench.XXXXXX")
cleanup() {
  if [ "$keep" = 0 ]; then rm -rf "$work"; else echo "kept: $work/project"; fi
}
trap cleanup EXIT

python3 "$here/gen_project.py" "$work/project" --megabytes "$megabytes" >"$work/stats.json"
cp "$work/project/page.htm" "$work/page.original.htm"

NODE_PATH="$node_folder/node_modules" node "$here/rewrite_lol.js" "$work/page.original.htm" \
  "$work/lol-output.htm" "$work/project" >"$work/lol.json"
python3 "$here/time_helpslim.py" "$library" "$work/project" >"$work/helpslim.json"

python3 - "$work" <<'PY'
import json, sys
work = sys.argv[1]
stats = json.load(open(f"{work}/stats.json"))
lol = json.load(open(f"{work}/lol.json"))
slim = json.load(open(f"{work}/helpslim.json"))
mb = stats["page_bytes"] / 1e6
print(f"page: {stats['page_bytes']:,} bytes, {stats['picture_tags']:,} picture tags, "
      f"{stats['tags_naming_a_copied_file']:,} of them naming a file that has a copy")
print(f"{'':36} {'seconds':>8} {'MB/s':>9} {'rewritten':>10}")
print(f"{'reading the page':36} {slim['read_seconds']:8.3f} {mb / slim['read_seconds']:9.1f} {'-':>10}")
print(f"{'lol-html (node)':36} {lol['seconds']:8.3f} {mb / lol['seconds']:9.1f} {lol['rewritten']:>10,}")
print(f"{'Helpslim.dll OptimizeSize':36} {slim['optimize_size_seconds']:8.3f} "
      f"{mb / slim['optimize_size_seconds']:9.1f} {slim['rewritten']:>10,}")
print(f"OptimizeSize is {lol['seconds'] / slim['optimize_size_seconds']:.1f} times as fast as lol-html")
expected = stats["tags_naming_a_copied_file"]
if lol["rewritten"] != expected or slim["rewritten"] != expected:
    print(f"MISMATCH: {expected} references should have been rewritten", file=sys.stderr)
    sys.exit(1)
PY
