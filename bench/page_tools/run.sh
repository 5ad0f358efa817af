#!/usr/bin/env bash
# Times content blocking on a page of 1,000 images and the hand tool following a 120-moves-a-second
# drag (see page_tools_bench.cpp). Usage: bench/page_tools/run.sh [--runs N] [--build DIR]
# The pages are served by python3's http.server on 127.0.0.1; everything runs in the tests'
# sandbox under Xvfb.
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
[ -x "$build/bench/page_tools_bench" ] || { echo "build first: cmake --build build --target page_tools_bench" >&2; exit 1; }
inner=$(mktemp)
cat > "$inner" <<INNER
set -euo pipefail
site=\$TMPDIR/site
python3 "$here/gen_pages.py" "\$site"
port=\$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
(cd "\$site" && exec python3 -m http.server "\$port" --bind 127.0.0.1 >/dev/null 2>&1) &
server=\$!
trap 'kill \$server 2>/dev/null || true' EXIT
sleep 1
"$build/bench/page_tools_bench" blocking "http://127.0.0.1:\$port/blocking.html" "$runs" 2>/dev/null
"$build/bench/page_tools_bench" hand "http://127.0.0.1:\$port/hand.html" "$runs" 2>/dev/null
INNER
"$repo/tests/sandbox.sh" --xvfb bash "$inner"
rm -f "$inner"
