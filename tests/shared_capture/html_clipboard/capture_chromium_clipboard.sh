#!/usr/bin/env bash
# Records what Chromium puts on the X clipboard when the user selects all of a small page served
# on 127.0.0.1 and presses Ctrl+C, one file per offered type, into tests/data/clipboard/chromium/.
# Needs chromium, xdotool, xclip and Xvfb (not needed by the tests, which read the recorded bytes).
# Usage: capture_chromium_clipboard.sh [output-folder]
set -euo pipefail
here=$(cd "$(dirname "$0")/../../.." && pwd)
out=${1:-$here/tests/data/clipboard/chromium}
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT

mkdir -p "$work/site/articles" "$out"
cat >"$work/site/articles/page.html" <<'HTML'
<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Clipboard sample</title></head>
<body><h1>Sample &amp; heading</h1>
<p>Plain <b>bold</b> text, caf&eacute; &#x4E2D;&#x6587; and a <a href="other.html">relative link</a>.</p>
</body></html>
HTML
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
(cd "$work/site" && exec python3 -m http.server "$port" --bind 127.0.0.1 >/dev/null 2>&1) &

display=:$(( (RANDOM % 400) + 500 ))
Xvfb "$display" -screen 0 1024x768x24 >/dev/null 2>&1 &
export DISPLAY=$display
sleep 1
sandbox=()
if [ "$(id -u)" = 0 ]; then sandbox=(--no-sandbox); fi
chromium "${sandbox[@]}" --user-data-dir="$work/profile" --no-first-run --disable-gpu \
  --window-size=900,600 "http://127.0.0.1:$port/articles/page.html" >/dev/null 2>&1 &
for _ in $(seq 1 60); do
  if xdotool search --name "Clipboard sample" >/dev/null 2>&1; then break; fi
  sleep 0.5
done
sleep 2
window=$(xdotool search --name "Clipboard sample" | head -1)
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
xdotool mousemove --window "$window" 300 300 click 1
xdotool key --window "$window" ctrl+a
sleep 0.5
xdotool key --window "$window" ctrl+c
sleep 1

xclip -o -selection clipboard -t TARGETS >"$out/TARGETS"
while read -r type; do
  case "$type" in TARGETS|TIMESTAMP|MULTIPLE|SAVE_TARGETS) continue ;; esac
  xclip -o -selection clipboard -t "$type" >"$out/$(echo "$type" | tr '/;= ' '____')" || true
done <"$out/TARGETS"
echo "http://127.0.0.1:$port/articles/page.html" >"$out/PAGE_ADDRESS"
echo "recorded into $out:"
ls -l "$out"
