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
# Usage: bench/shared_resources/run.sh [--runs N] [--build DIR]   (N rounds of saves, 5 unless given)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
. "$repo/bench/local_site.sh"
bench_runs_and_build "$@"
rounds=$runs
for program in "$bin/Fetchling.exe" "$bin/QuillboxSaver.DLL" "$bin/bookctl" "$build/bench/shared_resources_bench"; do
  [ -e "$program" ] || { echo "build first: $program is missing" >&2; exit 1; }
done
bench_sandbox sharing-bench
[ -n "${DISPLAY:-}" ] || export QT_QPA_PLATFORM=offscreen
python3 "$here/gen_site.py" "$work/site"
bench_serve guide/page0.html

IFS=$'\t' read -r book _ < <("$bin/bookctl" default)
mkdir -p "$(dirname "$book")"
fetchling_times=()
for page in $(seq 0 9); do
  fetchling_times+=("$(bench_fetchling_seconds "http://127.0.0.1:$port/guide/page$page.html" "" "$book")")
done
site_bytes=$(du -sb "$work/site" | cut -f1)
book_bytes=$(( $(stat -c %s "$book") + $(stat -c %s "$book-wal" 2>/dev/null || echo 0) ))

printf 'site: 10 pages, %s bytes served in all; saved by Fetchling into %s\n' "$site_bytes" "$(basename "$book")"
printf '%-40s %10.2f MiB\n' "book saved through Fetchling" "$(awk "BEGIN { print $book_bytes / 1048576 }")"
printf '%-40s %10.2f s\n' "Fetchling per page (median)" "$(printf '%s\n' "${fetchling_times[@]}" | median)"
"$build/bench/shared_resources_bench" "$book" "$rounds"
