#!/usr/bin/env bash
# Times content blocking on a page of 1,000 images and the hand tool following a 120-moves-a-second
# drag (see page_tools_bench.cpp). Usage: bench/page_tools/run.sh [--runs N] [--build DIR]
# [--baseline DRIVER]; with --baseline, another build of page_tools_bench (say, of an earlier
# commit) also times blocking, run for run alternating with this one, on the same served site.
# Everything happens in a fresh folder that is removed at the end; the pages are served by
# python3's http.server on 127.0.0.1; without a DISPLAY the whole run goes under xvfb-run.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
. "$repo/bench/local_site.sh"
bench_need_display "$0" "$@"
baseline=
args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --baseline) baseline=$(realpath "$2"); shift ;;
    *) args+=("$1") ;;
  esac
  shift
done
bench_runs_and_build "${args[@]}"
driver="$build/bench/page_tools_bench"
[ -x "$driver" ] || { echo "build first: cmake --build build --target page_tools_bench" >&2; exit 1; }
[ -z "$baseline" ] || [ -x "$baseline" ] || { echo "no baseline driver $baseline" >&2; exit 1; }
bench_sandbox page-tools-bench
python3 "$here/gen_pages.py" "$work/site"
bench_serve blocking.html
if [ -n "$baseline" ]; then
  for run in $(seq "$runs"); do
    echo "baseline $("$baseline" blocking "http://127.0.0.1:$port/blocking.html" 1 2>/dev/null | head -1)"
    echo "this build $("$driver" blocking "http://127.0.0.1:$port/blocking.html" 1 2>/dev/null | head -1)"
  done
else
  "$driver" blocking "http://127.0.0.1:$port/blocking.html" "$runs" 2>/dev/null
fi
"$driver" hand "http://127.0.0.1:$port/hand.html" "$runs" 2>/dev/null
