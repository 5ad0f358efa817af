#!/usr/bin/env bash
# Times a quick save beside the toolbar's save of the same page, in the same run: the real
# browser host shows a local page of about 1 MB with 30 images (bench/fetch/gen_page.py) and
# holds the X focus; Taskdock runs with one quick-save item on Ctrl+Q.
#   1. hot key: `xdotool key ctrl+q` until `bookctl list` shows the new article (Taskdock asks
#      the host for the page, the host captures it with its resources, the ArticleSaver stores it);
#   2. toolbar: the toolbar's "Save current page..." (command 32781 posted to its window) until
#      the new article shows.
# The two alternate, one warm-up pair first; medians and their ratio.
#
# Usage: bench/quick_save/run.sh [--runs N] [--build DIR]   (under xvfb-run when there is no X)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
. "$repo/bench/local_site.sh"
bench_runs_and_build "$@"
bench_need_display "$0" --runs "$runs" --build "$build"
post="$build/bench/quick_save_bench_post"
for program in "$bin/Taskdock.exe" "$bin/QuillboxBrowser.exe" "$bin/QuillboxExpress.dll" \
               "$bin/QuillboxSaver.DLL" "$bin/bookctl" "$bin/platformctl" "$post"; do
  [ -e "$program" ] || { echo "build first: $program is missing" >&2; exit 1; }
done

bench_sandbox quick-save-bench
python3 "$repo/bench/fetch/gen_page.py" "$work/site"
bench_serve index.html
page="http://127.0.0.1:$port/index.html"

IFS=$'\t' read -r book _ < <("$bin/bookctl" default)
articles() { bench_articles "$book"; }
wait_for_more_than() {
  local deadline=$(( $(date +%s) + 120 ))
  until [ "$(articles)" -gt "$1" ]; do
    [ "$(date +%s)" -lt "$deadline" ] || { echo "no article arrived ($2)" >&2; exit 1; }
    sleep 0.02
  done
}

"$bin/QuillboxBrowser.exe" "$page" >/dev/null 2>&1 &
bench_pids+=("$!")
until window=$(xdotool search --onlyvisible --name "Benchmark page" 2>/dev/null | head -1) && [ -n "$window" ]; do
  sleep 0.2
done
until "$post" ExpressToolBarClass 0 0 0 2>/dev/null; do sleep 0.2; done
sleep 2  # the page's images
xdotool windowmove "$window" 0 0 windowfocus --sync "$window" mousemove --sync 600 500

# The toolbar's first save makes the main application's default book, which the item names.
before=$(articles)
"$post" ExpressToolBarClass 273 32781 0
wait_for_more_than "$before" "first toolbar save"
settings="$XDG_DATA_HOME/Quillbox/QuillboxExpress.ini"
printf '[QuickSave]\nCount=1\n[QuickSave0]\nName=Bench\nHotKey=%d\nSaveItem=0\nFileName=%s\nFolderID=0\n' \
  $(( 0x4000 | 0x51 )) "$book" >>"$settings"
"$bin/Taskdock.exe" >/dev/null 2>&1 &
bench_pids+=("$!")
until "$bin/platformctl" window find QuillboxExpress_Taskdock_Window >/dev/null 2>&1; do sleep 0.1; done
sleep 0.5
xdotool windowfocus --sync "$window"

hot_key_times=()
toolbar_times=()
for run in $(seq 0 "$runs"); do  # run 0 warms up and is not counted
  before=$(articles)
  start=$(now)
  xdotool key ctrl+q
  wait_for_more_than "$before" "hot key, run $run"
  end=$(now)
  [ "$run" -eq 0 ] || hot_key_times+=("$(awk "BEGIN { print $end - $start }")")
  hot_key_article=$("$bin/bookctl" list "$book" | awk -F'\t' '$1 == "article" { id = $2 } END { print id }')

  before=$(articles)
  start=$(now)
  "$post" ExpressToolBarClass 273 32781 0
  wait_for_more_than "$before" "toolbar, run $run"
  end=$(now)
  [ "$run" -eq 0 ] || toolbar_times+=("$(awk "BEGIN { print $end - $start }")")
done

# A whole save, not a quick empty one: the last hot-key article holds the page's 31 resources.
"$bin/bookctl" extract "$book" "$hot_key_article" "$work/extracted.html" >/dev/null
resources=$(find "$work" -path '*extracted_files/*' -type f | wc -l)
[ "$resources" -ge 31 ] || { echo "the hot key's article holds $resources resources, not the page's 31" >&2; exit 1; }
printf "last hot-key article: %s resources\n" "$resources"

hot_key=$(printf '%s\n' "${hot_key_times[@]}" | median)
toolbar=$(printf '%s\n' "${toolbar_times[@]}" | median)
printf 'page: about 1 MB (markup, style sheet, 30 images); %s runs after one warm-up\n' "$runs"
printf '%-44s %8.2f s\n' "hot key press to article stored (median)" "$hot_key"
printf '%-44s %8.2f s\n' "toolbar save to article stored (median)" "$toolbar"
printf '%-44s %8.2f\n' "ratio hot key / toolbar" "$(awk "BEGIN { print $hot_key / $toolbar }")"
