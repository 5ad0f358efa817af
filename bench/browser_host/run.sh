#!/usr/bin/env bash
# Times the browser host on a local page of about 1 MB with 30 images, beside the programs it is
# measured against, in one run:
#   a. "Save current page..." from the toolbar command to the stored article, in a host that shows
#      the page already; beside Fetchling's save of the same page (started on a written fetch
#      request until it has saved and ended).
#   b. The host's start until it shows the page loaded; beside chromium --headless --screenshot
#      (start until it has loaded, drawn and written the page).
# Medians of several runs, each after one warm-up run; every run asks with its own query string.
#
# Usage: bench/browser_host/run.sh [--runs N] [--build DIR]
# Everything happens in a fresh folder (HOME, XDG folders, runtime folder) that is removed at the
# end; the page is served by python3's http.server on 127.0.0.1; without a DISPLAY the whole run
# goes under xvfb-run.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
. "$repo/bench/local_site.sh"
bench_need_display "$0" "$@"
bench_runs_and_build "$@"
for program in QuillboxBrowser.exe QuillboxExpress.dll Fetchling.exe QuillboxSaver.DLL bookctl; do
  [ -e "$bin/$program" ] || { echo "build first: $bin/$program is missing" >&2; exit 1; }
done
driver="$build/bench/browser_host_bench"
[ -x "$driver" ] || { echo "build first: $driver is missing" >&2; exit 1; }
chromium=$(command -v chromium || command -v chromium-browser || true)

bench_sandbox host-bench

# The fetch benchmark's page, which also says when it has loaded: its title becomes "Loaded" at
# the load event, when every image is in.
python3 "$repo/bench/fetch/gen_page.py" "$work/site"
sed -i "s|</body></html>|<script>addEventListener('load', function () { document.title = 'Loaded'; });</script></body></html>|" \
  "$work/site/index.html"
bench_serve index.html
page="http://127.0.0.1:$port/index.html"
page_bytes=$(du -cb "$work/site/index.html" "$work/site/style.css" "$work/site/img"/*.png | tail -n 1 | cut -f1)

IFS=$'\t' read -r book _ < <("$bin/bookctl" default)

# The host: start until shown, then saves of the shown page.
host_times=$("$driver" "$bin" "$page" "$book" "$runs")
host_start=$(awk '$1 == "host_start" { print $2 }' <<<"$host_times")
host_save=$(awk '$1 == "host_save" { print $2 }' <<<"$host_times")
host_resources=$(awk '$1 == "host_saved_resources" { print $2 }' <<<"$host_times")
[ "$host_resources" -ge 31 ] || { echo "the host's article holds $host_resources resources, not the page's 31" >&2; exit 1; }

# Fetchling on the same page, into the same book.
fetchling_times=()
chromium_times=()
for run in $(seq 0 "$runs"); do
  seconds=$(bench_fetchling_seconds "$page?fetchling=$run" "Bench $run" "$book")
  [ "$run" -eq 0 ] || fetchling_times+=("$seconds")
  if [ -n "$chromium" ]; then
    rm -f "$work/shot.png"
    seconds=$(bench_chromium_seconds --window-size=1100,760 --screenshot="$work/shot.png" \
      "$page?chromium=$run")
    [ -s "$work/shot.png" ] || { echo "chromium drew no page in run $run" >&2; exit 1; }
    [ "$run" -eq 0 ] || chromium_times+=("$seconds")
  fi
done

fetchling=$(printf '%s\n' "${fetchling_times[@]}" | median)
printf 'page: %s bytes (markup, style sheet, 30 images); %s runs after one warm-up\n' "$page_bytes" "$runs"
printf '%-52s %8.2f s\n' "host: Save current page to article stored (median)" "$host_save"
printf '%-52s %8.2f s\n' "Fetchling start to saved and ended (median)" "$fetchling"
printf '%-52s %8.2f\n' "ratio host save / Fetchling" "$(awk "BEGIN { print $host_save / $fetchling }")"
printf '%-52s %8.2f s\n' "host: start to page shown loaded (median)" "$host_start"
if [ -n "$chromium" ]; then
  shot=$(printf '%s\n' "${chromium_times[@]}" | median)
  printf '%-52s %8.2f s\n' "chromium --headless --screenshot (median)" "$shot"
  printf '%-52s %8.2f\n' "ratio host start / chromium" "$(awk "BEGIN { print $host_start / $shot }")"
else
  echo "chromium is not installed: no comparison (apt-get install chromium)"
fi
