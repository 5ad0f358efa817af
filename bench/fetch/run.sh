#!/usr/bin/env bash
# Times the way of one address into a book, for a local page of about 1 MB with 30 images:
#   1. Linkpost to the article stored: Linkpost.exe hands the address to a running Taskdock, whose
#      runner starts Fetchling, which has the page saved by the ArticleSaver; timed until
#      `bookctl list` shows the new article. Median of several runs; the same for the pages of
#      tests/data/shown_pages, median over pages and runs, and the slowest.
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
. "$repo/bench/local_site.sh"
bench_runs_and_build "$@"
for program in Taskdock.exe Fetchling.exe Linkpost.exe QuillboxSaver.DLL platformctl bookctl; do
  [ -e "$bin/$program" ] || { echo "build first: $bin/$program is missing" >&2; exit 1; }
done
chromium=$(command -v chromium || command -v chromium-browser || true)

bench_sandbox fetch-bench
export QBX_TRAY_STATUS_FILE="$work/tray-status.ini"
[ -n "${DISPLAY:-}" ] || export QT_QPA_PLATFORM=offscreen

python3 "$here/gen_page.py" "$work/site"
# The set of pages whose look depends on how they are shown (scripts after the load, lazy loaders,
# style order, web fonts), as the shown-page tests serve them.
mkdir -p "$work/site/shown/fonts"
cp "$repo/tests/data/shown_pages/"* "$work/site/shown/"
cp /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf "$work/site/shown/fonts/text.ttf"
cp /usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf "$work/site/shown/fonts/hangul.ttf"
shown_pages=()
for file in "$work/site/shown/"*.html; do shown_pages+=("shown/$(basename "$file")"); done
bench_serve index.html
page="http://127.0.0.1:$port/index.html"
page_bytes=$(du -cb "$work/site/index.html" "$work/site/style.css" "$work/site/img"/*.png | tail -n 1 | cut -f1)

IFS=$'\t' read -r book _ < <("$bin/bookctl" default)
articles() { bench_articles "$book"; }

# 1. Linkpost to the article stored, with Taskdock running (and started at its first hand-over).
"$bin/Taskdock.exe" >/dev/null 2>&1 &
taskdock_pid=$!
bench_pids+=("$taskdock_pid")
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
bench_pids=()

# 2. Fetchling on its own, beside headless Chromium on the same page.
fetchling_times=()
chromium_times=()
for run in $(seq 0 "$runs"); do
  seconds=$(bench_fetchling_seconds "$page?fetchling=$run" "Bench $run" "$book")
  [ "$run" -eq 0 ] || fetchling_times+=("$seconds")
  if [ -n "$chromium" ]; then
    seconds=$(bench_chromium_seconds --dump-dom "$page?chromium=$run")
    [ -s "$work/chromium.out" ] || { echo "chromium printed no DOM in run $run" >&2; exit 1; }
    [ "$run" -eq 0 ] || chromium_times+=("$seconds")
  fi
done

linkpost=$(printf '%s\n' "${linkpost_times[@]}" | median)
linkpost_slowest=$(printf '%s\n' "${linkpost_times[@]}" | largest)
shown=$(printf '%s\n' "${shown_times[@]}" | median)
slowest=$(printf '%s\n' "${shown_times[@]}" | largest)
fetchling=$(printf '%s\n' "${fetchling_times[@]}" | median)
printf 'page: %s bytes (markup, style sheet, 30 images); %s runs after one warm-up\n' "$page_bytes" "$runs"
printf '%-44s %8.2f s (slowest %.2f s)\n' "Linkpost to article stored (median)" "$linkpost" "$linkpost_slowest"
printf '%-44s %8.2f s (slowest %.2f s)\n' "the same, ${#shown_pages[@]} shown pages (median)" "$shown" "$slowest"
printf '%-44s %8.2f s\n' "Fetchling start to saved and ended (median)" "$fetchling"
if [ -n "$chromium" ]; then
  dump=$(printf '%s\n' "${chromium_times[@]}" | median)
  printf '%-44s %8.2f s\n' "chromium --headless --dump-dom (median)" "$dump"
  printf '%-44s %8.2f\n' "ratio Fetchling / chromium" "$(awk "BEGIN { print $fetchling / $dump }")"
else
  echo "chromium is not installed: no comparison (apt-get install chromium)"
fi
