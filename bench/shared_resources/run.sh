#!/usr/bin/env bash
# Book size for ten pages of one site, before and after resources were shared, and the save time
# per article, in one run:
#   1. the ten pages (gen_site.py: style sheet, two web fonts, logo and script shared, a picture
#      and text of their own) are served by python3's http.server on 127.0.0.1 and saved one by
#      one through the real path: Fetchling on a written fetch request, the ArticleSaver, the book
#      library, into a new book; its size and Fetchling's time per page (start until ended);
#   2. shared_resources_bench saves the articles of that book again into a fresh book of each
#      format (the writer of the format before sharing is kept for this) and gives both sizes
#      and the median save time per article.
#
# Usage: bench/shared_resources/run.sh [--rounds N] [--build DIR]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
build="$repo/build"
rounds=5
while [ $# -gt 0 ]; do
  case "$1" in
    --rounds) rounds="$2"; shift ;;
    --build) build=$(cd "$2" && pwd); shift ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
bin="$build/bin"
for program in "$bin/Fetchling.exe" "$bin/QuillboxSaver.DLL" "$bin/bookctl" "$build/bench/shared_resources_bench"; do
  [ -e "$program" ] || { echo "build first: $program is missing" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/sharing-bench.XXXXXX")
mkdir -p "$work"/{home,config,data,cache,tmp,run,site}
chmod 700 "$work/run"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
export XDG_CACHE_HOME="$work/cache" TMPDIR="$work/tmp" XDG_RUNTIME_DIR="$work/run"
unset QBX_MACHINE_REGISTRY_DIR  # the program folder's own registration of the article saver
[ -n "${DISPLAY:-}" ] || export QT_QPA_PLATFORM=offscreen

server_pid=
cleanup() {
  [ -z "$server_pid" ] || kill "$server_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

python3 "$here/gen_site.py" "$work/site"
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$work/site" >/dev/null 2>&1 &
server_pid=$!
until python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/guide/page0.html')" 2>/dev/null; do sleep 0.1; done

now() { date +%s.%N; }
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

IFS=$'\t' read -r book _ < <("$bin/bookctl" default)
mkdir -p "$(dirname "$book")"
articles() { "$bin/bookctl" list "$book" 2>/dev/null | grep -c '^article' || true; }
request="$XDG_DATA_HOME/Quillbox/ForSaving.ini"
mkdir -p "$(dirname "$request")"
fetchling_times=()
for page in $(seq 0 9); do
  printf '[Common]\r\nDownloadURL=%s\r\nTitle=\r\nBookFileName=%s\r\nSourceURL=\r\nFinished=0\r\nProfileName=Default\r\nFolderID=0\r\n' \
    "http://127.0.0.1:$port/guide/page$page.html" "$book" >"$request"
  before=$(articles)
  start=$(now)
  "$bin/Fetchling.exe" >/dev/null 2>&1
  end=$(now)
  [ "$(articles)" -gt "$before" ] || { echo "Fetchling saved nothing for page $page" >&2; exit 1; }
  fetchling_times+=("$(awk "BEGIN { print $end - $start }")")
done
site_bytes=$(du -sb "$work/site" | cut -f1)
book_bytes=$(( $(stat -c %s "$book") + $(stat -c %s "$book-wal" 2>/dev/null || echo 0) ))

printf 'site: 10 pages, %s bytes served in all; saved by Fetchling into %s\n' "$site_bytes" "$(basename "$book")"
printf '%-40s %10.2f MiB\n' "book saved through Fetchling" "$(awk "BEGIN { print $book_bytes / 1048576 }")"
printf '%-40s %10.2f s\n' "Fetchling per page (median)" "$(printf '%s\n' "${fetchling_times[@]}" | median)"
"$build/bench/shared_resources_bench" "$book" "$rounds"
