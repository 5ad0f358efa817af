# What the benchmark scripts share, sourced by them (bash, set -euo pipefail):
#   bench_runs_and_build ARGS...
#                         reads --runs N (5 unless given) and --build DIR (the repository's
#                         build/ unless given) into $runs, $build and $bin (DIR/bin)
#   bench_sandbox NAME    a fresh folder $work (HOME, XDG folders, TMPDIR, runtime folder and
#                         site/ below it) that the programs run in, removed at exit together with
#                         the site's server; the program folder's own registrations apply
#   bench_serve SUBPATH   serves $work/site on a free port of 127.0.0.1 ($port) and waits until
#                         http://127.0.0.1:$port/SUBPATH answers
#   bench_articles BOOK   how many articles the book holds
#   bench_fetchling_seconds ADDRESS TITLE BOOK
#                         writes a fetch request and runs Fetchling.exe of $bin on it; prints the
#                         seconds from its start until it has saved and ended, fails when no
#                         article came
#   bench_chromium_seconds ARGS...
#                         runs $chromium headless (its profile in $work/chromium) with ARGS,
#                         its standard output into $work/chromium.out; prints the seconds it took
#   now                   seconds since the epoch, with nanoseconds
#   median                the median of the numbers on standard input, one a line
#   largest               the largest of the numbers on standard input, one a line
#   bench_need_display COMMAND...
#                         without a DISPLAY, runs COMMAND (the script again) under xvfb-run
#                         instead of going on

bench_runs_and_build() {
  build="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build"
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
}

bench_sandbox() {
  work=$(mktemp -d "${TMPDIR:-/tmp}/$1.XXXXXX")
  mkdir -p "$work"/{home,config,data,cache,tmp,run,site}
  chmod 700 "$work/run"
  export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
  export XDG_CACHE_HOME="$work/cache" TMPDIR="$work/tmp" XDG_RUNTIME_DIR="$work/run"
  unset QBX_MACHINE_REGISTRY_DIR  # the program folder's own registrations (article saver, toolbar)
  server_pid=
  trap bench_cleanup EXIT
}

# Also ends what a script adds to $bench_pids (processes it started and left running).
bench_pids=()
bench_cleanup() {
  local pid
  for pid in "${bench_pids[@]}" "$server_pid"; do
    [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
  done
  wait 2>/dev/null || true
  rm -rf "$work"
}

bench_serve() {
  port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  python3 -m http.server "$port" --bind 127.0.0.1 --directory "$work/site" >/dev/null 2>&1 &
  server_pid=$!
  until python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/$1')" 2>/dev/null; do
    sleep 0.1
  done
}

now() { date +%s.%N; }
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
largest() { sort -g | tail -n 1; }

bench_need_display() {
  [ -n "${DISPLAY:-}" ] || exec xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
}

bench_articles() { "$bin/bookctl" list "$1" 2>/dev/null | grep -c '^article' || true; }

bench_fetchling_seconds() {
  local request="$XDG_DATA_HOME/Quillbox/ForSaving.ini" before start end
  mkdir -p "$(dirname "$request")"
  printf '[Common]\r\nDownloadURL=%s\r\nTitle=%s\r\nBookFileName=%s\r\nSourceURL=\r\nFinished=0\r\nProfileName=Default\r\nFolderID=0\r\n' \
    "$1" "$2" "$3" >"$request"
  before=$(bench_articles "$3")
  start=$(now)
  "$bin/Fetchling.exe" >/dev/null 2>&1
  end=$(now)
  [ "$(bench_articles "$3")" -gt "$before" ] || { echo "Fetchling saved nothing of $1" >&2; return 1; }
  awk "BEGIN { print $end - $start }"
}

bench_chromium_seconds() {
  local sandbox_flag=() start end
  [ "$(id -u)" -ne 0 ] || sandbox_flag=(--no-sandbox)
  start=$(now)
  "$chromium" --headless "${sandbox_flag[@]}" --disable-gpu --user-data-dir="$work/chromium" "$@" \
    >"$work/chromium.out" 2>/dev/null
  end=$(now)
  awk "BEGIN { print $end - $start }"
}
