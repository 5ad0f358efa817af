#!/usr/bin/env bash
# Times the way of one address into a book, for a local page of about 1 MB with 30 images:
#   1. Linkpost to the article stored: Linkpost.exe hands the address to a running Taskdock, whose
#      runner starts Fetchling, which has the page saved by the ArticleSaver; timed until
#      `bookctl list` shows the new article. Median of several runs.
#   2. Fetchling alone, started on a written fetch request until it has ended (saved, Finished=1),
#      beside `chromium --headless --dump-dom` printing the same page's DOM, in the same run;
#      medians and their ratio.
#
# Usage: bench/fetch/run.sh [--runs N] [--build DIR]
# Everything happens in a fresh folder (HOME, XDG folders, runtime folder) that is removed at the
# end; the page is served by python3's http.server on 127.0.0.1.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
build="$repo/build"
runs=5
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs="$2"; shift ;;
    --build) build=$(cd "$2" && pwd); shift ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
bin="$build/bin"
for program in Taskdock.exe Fetchling.exe Linkpost.exe QuillboxSaver.DLL platformctl bookctl; do
  [ -e "$bin/$program" ] || { echo "build first: $bin/$program is missing" >&2; exit 1; }
done
chromium=$(command -v chromium || command -v chromium-browser || true)

work=$(mktemp -d "${TMPDIR:-/tmp}/fetch-bench.XXXXXX")
mkdir -p "$work"/{home,config,data,cache,tmp,run,site}
chmod 700 "$work/run"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
export XDG_CACHE_HOME="$work/cache" TMPDIR="$work/tmp" XDG_RUNTIME_DIR="$work/run"
export QBX_TRAY_STATUS_FILE="$work/tray-status.ini"
unset QBX_MACHINE_REGISTRY_DIR  # the program folder's own registration of the article saver
[ -n "${DISPLAY:-}" ] || export QT_QPA_PLATFORM=offscreen

server_pid=
taskdock_pid=
cleanup() {
  [ -z "$taskdock_pid" ] || kill "$taskdock_pid" 2>/dev/null || true
  [ -z "$server_pid" ] || kill "$server_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

python3 "$here/gen_page.py" "$work/site"
# The set of pages whose look depends on how they are shown (scripts after the load, lazy loaders,
# style order, web fonts), as the shown-page tests serve them.
mkdir -p "$work/site/shown/fonts"
cp "$repo/tests/data/shown_pages/"* "$work/site/shown/"
cp /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf "$work/site/shown/fonts/text.ttf"
cp /usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf "$work/site/shown/fonts/hangul.ttf"
shown_pages=()
for file in "$work/site/shown/"*.html; do shown_pages+=("shown/$(basename "$file")"); done
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$work/site" >/dev/null 2>&1 &
server_pid=$!
page="http://127.0.0.1:$port/index.html"
until python3 -c "import urllib.request; urllib.request.urlopen('$page')" 2>/dev/null; do sleep 0.1; done
page_bytes=$(du -cb "$work/site/index.html" "$work/site/style.css" "$work/site/img"/*.png | tail -n 1 | cut -f1)

now() { date +%s.%N; }
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

IFS=$'\t' read -r book _ < <("$bin/bookctl" default)
articles() { "$bin/bookctl" list "$book" 2>/dev/null | grep -c '^article' || true; }

# 1. Linkpost to the article stored, with Taskdock running (and started at its first hand-over).
"$bin/Taskdock.exe" >/dev/null 2>&1 &
taskdock_pid=$!
until "$bin/platformctl" window find QuillboxExpress_Taskdock_Window >/dev/null 2>&1; do sleep 0.1; done
# Seconds from Linkpost to the article of the address stored.
linkpost_to_article() {
  local before start end deadline
  before=$(articles)
  start=$(now)
  "$bin/Linkpost.exe" "$1"
  deadline=$(( $(date +%s) + 200 ))
  until [ "$(articles)" -gt "$before" ]; do
    [ "$(date +%s)" -lt "$deadline" ] || { echo "no article arrived for $1" >&2; exit 1; }
    sleep 0.02
  done
  end=$(now)
  awk "BEGIN { print $end - $start }"
}
linkpost_times=()
shown_times=()
for run in $(seq 0 "$runs"); do  # run 0 warms the caches and is not counted
  seconds=$(linkpost_to_article "$page?run=$run")
  [ "$run" -eq 0 ] || linkpost_times+=("$seconds")
  for shown in "${shown_pages[@]}"; do
    seconds=$(linkpost_to_article "http://127.0.0.1:$port/$shown?run=$run")
    [ "$run" -eq 0 ] || shown_times+=("$seconds")
  done
done
# Let the last Fetchling end before Fetchling is timed on its own.
until [ "$(grep -s '^Finished=' "$XDG_DATA_HOME/Quillbox/ForSaving.ini")" = "Finished=1" ]; do sleep 0.05; done
"$bin/platformctl" window post QuillboxExpress_Taskdock_Window 273 32796 0 >/dev/null  # Exit
wait "$taskdock_pid" || true
taskdock_pid=

# 2. Fetchling on its own, beside headless Chromium on the same page.
request="$XDG_DATA_HOME/Quillbox/ForSaving.ini"
fetchling_times=()
chromium_times=()
for run in $(seq 0 "$runs"); do
  printf '[Common]\r\nDownloadURL=%s\r\nTitle=Bench %s\r\nBookFileName=%s\r\nSourceURL=\r\nFinished=0\r\nProfileName=Default\r\nFolderID=0\r\n' \
    "$page?fetchling=$run" "$run" "$book" >"$request"
  before=$(articles)
  start=$(now)
  "$bin/Fetchling.exe" >/dev/null 2>&1
  end=$(now)
  [ "$(articles)" -gt "$before" ] || { echo "Fetchling saved nothing in run $run" >&2; exit 1; }
  [ "$run" -eq 0 ] || fetchling_times+=("$(awk "BEGIN { print $end - $start }")")
  if [ -n "$chromium" ]; then
    sandbox_flag=()
    [ "$(id -u)" -ne 0 ] || sandbox_flag=(--no-sandbox)
    start=$(now)
    "$chromium" --headless "${sandbox_flag[@]}" --disable-gpu --user-data-dir="$work/chromium" \
      --dump-dom "$page?chromium=$run" >"$work/dom.html" 2>/dev/null
    end=$(now)
    [ -s "$work/dom.html" ] || { echo "chromium printed no DOM in run $run" >&2; exit 1; }
    [ "$run" -eq 0 ] || chromium_times+=("$(awk "BEGIN { print $end - $start }")")
  fi
done

linkpost=$(printf '%s\n' "${linkpost_times[@]}" | median)
shown=$(printf '%s\n' "${shown_times[@]}" | median)
slowest=$(printf '%s\n' "${shown_times[@]}" | sort -g | tail -n 1)
fetchling=$(printf '%s\n' "${fetchling_times[@]}" | median)
printf 'page: %s bytes (markup, style sheet, 30 images); %s runs after one warm-up\n' "$page_bytes" "$runs"
printf '%-44s %8.2f s\n' "Linkpost to article stored (median)" "$linkpost"
printf '%-44s %8.2f s (slowest %.2f s)\n' "the same, ${#shown_pages[@]} shown pages (median)" "$shown" "$slowest"
printf '%-44s %8.2f s\n' "Fetchling start to saved and ended (median)" "$fetchling"
if [ -n "$chromium" ]; then
  dump=$(printf '%s\n' "${chromium_times[@]}" | median)
  printf '%-44s %8.2f s\n' "chromium --headless --dump-dom (median)" "$dump"
  printf '%-44s %8.2f\n' "ratio Fetchling / chromium" "$(awk "BEGIN { print $fetchling / $dump }")"
else
  echo "chromium is not installed: no comparison (apt-get install chromium)"
fi
