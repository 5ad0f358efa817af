#!/usr/bin/env bash
# How large a page Fetchling saves: for each size and kind of page (gen_huge_page.py), Fetchling is
# started on a written fetch request with the real ArticleSaver and the default book, and the run
# reports whether the page was stored whole, the outcome Fetchling wrote into the request file
# (Result, and ErrorText when it stored nothing), the time, and the peak memory of Fetchling and of the largest of the browser
# engine's helper processes (the page's renderer). Beside it, in the same run, headless Chromium
# prints the same page's DOM (`--dump-dom`), as the engine outside our program manages it.
#
# Usage: bench/huge_page/run.sh [--sizes "25 40 60 100 200 400"] [--kinds "text table"]
#                               [--chromium-up-to MB] [--build DIR]
# Chromium lays the page out, which takes it minutes for the largest pages: it runs for sizes up to
# --chromium-up-to (100 MB unless given).
# Everything happens in a fresh folder (HOME, XDG folders, runtime folder) that is removed at the
# end; the pages are served by python3's http.server on 127.0.0.1.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
build="$repo/build"
sizes="25 40 60 100 200 400"
kinds="text table"
chromium_up_to=100
while [ $# -gt 0 ]; do
  case "$1" in
    --sizes) sizes="$2"; shift ;;
    --kinds) kinds="$2"; shift ;;
    --chromium-up-to) chromium_up_to="$2"; shift ;;
    --build) build=$(cd "$2" && pwd); shift ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
bin="$build/bin"
for program in Fetchling.exe QuillboxSaver.DLL bookctl; do
  [ -e "$bin/$program" ] || { echo "build first: $bin/$program is missing" >&2; exit 1; }
done
command -v sqlite3 >/dev/null || { echo "sqlite3 is needed to read the stored page's size" >&2; exit 1; }
chromium=$(command -v chromium || command -v chromium-browser || true)

. "$repo/bench/local_site.sh"
bench_sandbox huge-page-bench
[ -n "${DISPLAY:-}" ] || export QT_QPA_PLATFORM=offscreen
# The engine resolves no host but this machine's: the pages are local, nothing else is asked for.
export QTWEBENGINE_CHROMIUM_FLAGS='"--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1"'

bench_serve ""

rss_mb() {
  local mb
  mb=$(awk '/^VmRSS/ { print int($2 / 1024) }' "/proc/$1/status" 2>/dev/null || true)
  echo "${mb:-0}"
}
descendants() {  # every process below $1
  local child
  for child in $(pgrep -P "$1" || true); do echo "$child"; descendants "$child"; done
}
IFS=$'\t' read -r book _ < <("$bin/bookctl" default)
request="$XDG_DATA_HOME/Quillbox/ForSaving.ini"
mkdir -p "$(dirname "$request")"

printf '%-6s %6s  %-7s %-7s %8s %10s %10s %9s  %s\n' kind MB stored result seconds \
  "Fetchling" "renderer" "chromium" "reason given"
for kind in $kinds; do
  for size in $sizes; do
    site="$work/site/$kind$size"
    python3 "$here/gen_huge_page.py" "$site" "$size" "$kind"
    page_bytes=$(stat -c %s "$site/page.html")
    rm -f "$book" "$book-wal" "$book-shm"
    printf '[Common]\nDownloadURL=%s\nTitle=\nBookFileName=\nSourceURL=\nFinished=0\nProfileName=Default\nFolderID=0\n' \
      "http://127.0.0.1:$port/$kind$size/page.html" >"$request"
    start=$(now)
    "$bin/Fetchling.exe" >/dev/null 2>&1 &
    fetchling=$!
    own_peak=0 helper_peak=0
    while kill -0 "$fetchling" 2>/dev/null; do
      r=$(rss_mb "$fetchling"); [ "$r" -le "$own_peak" ] || own_peak=$r
      for p in $(descendants "$fetchling"); do
        r=$(rss_mb "$p"); [ "$r" -le "$helper_peak" ] || helper_peak=$r
      done
      sleep 0.2
    done
    wait "$fetchling" || true
    result=$(sed -n 's/^Result=//p' "$request" | tr -d '\r')
    seconds=$(awk "BEGIN { printf \"%.1f\", $(now) - $start }")
    stored=$(sqlite3 "$book" "SELECT max(length(markup)) FROM pages" 2>/dev/null || true)
    verdict=no
    # Whole: the stored markup holds at least the page's own bytes (the engine's serialization
    # adds to it, it never shortens a page it kept).
    [ -z "$stored" ] || [ "$stored" -lt "$page_bytes" ] || verdict=whole
    [ -z "$stored" ] || [ "$verdict" = whole ] || verdict=cut
    dump=-
    if [ -n "$chromium" ] && [ "$size" -le "$chromium_up_to" ]; then
      sandbox_flag=()
      [ "$(id -u)" -ne 0 ] || sandbox_flag=(--no-sandbox)
      start=$(now)
      if timeout 300 "$chromium" --headless "${sandbox_flag[@]}" --disable-gpu \
           --user-data-dir="$work/chromium" --dump-dom "http://127.0.0.1:$port/$kind$size/page.html" \
           >"$work/dom.html" 2>/dev/null && [ "$(stat -c %s "$work/dom.html")" -ge "$page_bytes" ]; then
        dump=$(awk "BEGIN { printf \"%.1f s\", $(now) - $start }")
      else
        dump=failed
      fi
      rm -f "$work/dom.html"
    fi
    reason=$(sed -n 's/^ErrorText=//p' "$request" | tr -d '\r')
    printf '%-6s %6s  %-7s %-7s %8s %7s MB %7s MB %9s  %s\n' "$kind" "$size" "$verdict" "${result:--}" \
      "$seconds" "$own_peak" "$helper_peak" "$dump" "${reason:--}"
    rm -rf "$site"
  done
done
