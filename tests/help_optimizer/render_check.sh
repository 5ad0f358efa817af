#!/usr/bin/env bash
# Renders the saved-pages fixture in headless Chromium before and after OptimizeSize and checks
# that every page looks the same, pixel for pixel (every picture still shows).
# Not a CTest test: it needs Chromium (Debian's chromium), which the build does not.
# Usage: tests/help_optimizer/render_check.sh [build folder] [folder for the screenshots]
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
shots=${2:-$(mktemp -d "${TMPDIR:-/tmp}/render-check.XXXXXX")}
mkdir -p "$shots"
work=$(mktemp -d "${TMPDIR:-/tmp}/render-work.XXXXXX")
trap 'rm -rf "$work"' EXIT

cp -r "$here/tests/data/saved_pages" "$work/original"
cp -r "$here/tests/data/saved_pages" "$work/optimized"
python3 - "$build/bin/Helpslim.dll" "$work/optimized" <<'PY'
import ctypes, sys
helpslim = ctypes.CDLL(sys.argv[1])
Progress = ctypes.CFUNCTYPE(None, ctypes.c_char_p)
report = Progress(lambda text: print("  " + text.decode()))
helpslim.OptimizeSize(sys.argv[2].encode(), report)
PY

sandbox=()
if [ "$(id -u)" -eq 0 ]; then sandbox=(--no-sandbox); fi
shoot() {
  chromium --headless "${sandbox[@]}" --disable-gpu --hide-scrollbars --window-size=640,480 \
    --screenshot="$2" "file://$1" >/dev/null 2>&1
}

status=0
for page in "$work"/original/*.html; do
  name=$(basename "$page" .html)
  shoot "$page" "$shots/$name-original.png"
  shoot "$work/optimized/$name.html" "$shots/$name-optimized.png"
  if ! grep -q "src=\"$work/optimized/" "$work/optimized/$name.html"; then
    echo "render check: $name.html names no merged picture"; status=1
  fi
  differing=$(compare -metric AE "$shots/$name-original.png" "$shots/$name-optimized.png" null: 2>&1 || true)
  echo "render check: $name.html differs in $differing pixels"
  [ "$differing" = "0" ] || status=1
done
echo "render check: screenshots in $shots"
exit $status
