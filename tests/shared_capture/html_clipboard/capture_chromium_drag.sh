#!/usr/bin/env bash
# Records what Chromium puts into a drag onto another program's window (drop_recorder, built
# with the tests), one file per offered type: with "selection", the user selects all of a small
# page served on 127.0.0.1 and drags the selection (into tests/data/clipboard/chromium-drag/);
# with "link", the user drags the page's link (into tests/data/clipboard/chromium-link-drag/).
# Needs chromium, xdotool and Xvfb (not needed by the tests, which read the recorded bytes).
# Usage: capture_chromium_drag.sh <build-folder> <selection|link> [output-folder]
set -euo pipefail
here=$(cd "$(dirname "$0")/../../.." && pwd)
build=${1:?build folder with tests/drop_recorder}
mode=${2:?selection or link}
case "$mode" in
  selection) out=${3:-$here/tests/data/clipboard/chromium-drag} ;;
  link) out=${3:-$here/tests/data/clipboard/chromium-link-drag} ;;
  *) echo "mode: selection or link" >&2; exit 2 ;;
esac
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT

mkdir -p "$work/site/articles"
cat >"$work/site/articles/page.html" <<'HTML'
<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Drag sample</title>
<style>body{margin:0;font-size:40px}</style></head>
<body><p>Plain <b>bold</b> text, caf&eacute; &#x4E2D;&#x6587; and a <a href="other.html">relative link</a>.</p>
</body></html>
HTML
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
(cd "$work/site" && exec python3 -m http.server "$port" --bind 127.0.0.1 >/dev/null 2>&1) &

display=:$(( (RANDOM % 400) + 500 ))
Xvfb "$display" -screen 0 1024x768x24 >/dev/null 2>&1 &
export DISPLAY=$display
unset QT_QPA_PLATFORM
sleep 1
sandbox=()
if [ "$(id -u)" = 0 ]; then sandbox=(--no-sandbox); fi
chromium "${sandbox[@]}" --user-data-dir="$work/profile" --no-first-run --disable-gpu \
  --window-position=0,0 --window-size=680,600 --app="http://127.0.0.1:$port/articles/page.html" \
  >/dev/null 2>&1 &
"$build/tests/drop_recorder" "$work/drop" &
recorder=$!
for _ in $(seq 1 60); do
  if xdotool search --name "Drag sample" >/dev/null 2>&1; then break; fi
  sleep 0.5
done
sleep 2
window=$(xdotool search --name "Drag sample" | head -1)
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
xdotool mousemove 300 400 click 1
if [ "$mode" = selection ]; then
  xdotool key ctrl+a
  sleep 0.5
  # Press on the selected text.
  xdotool mousemove 60 120 mousedown 1
else
  # Press on the link ("relative link", at the start of the second line).
  xdotool mousemove 60 165 mousedown 1
fi
# Move in small steps onto the recorder, release.
for x in $(seq 70 20 850); do xdotool mousemove "$x" 200; sleep 0.05; done
sleep 0.5
xdotool mousemove 851 201
sleep 0.5
xdotool mouseup 1
for _ in $(seq 1 20); do
  if ! kill -0 "$recorder" 2>/dev/null; then break; fi
  sleep 0.5
done
if [ ! -f "$work/drop/TYPES" ]; then
  echo "no drop arrived" >&2
  exit 1
fi
rm -rf "$out"
mkdir -p "$out"
cp "$work/drop"/* "$out"/
echo "http://127.0.0.1:$port/articles/page.html" >"$out/PAGE_ADDRESS"
echo "recorded into $out:"
ls -l "$out"
