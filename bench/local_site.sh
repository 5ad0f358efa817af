# What the benchmark scripts share, sourced by them (bash, set -euo pipefail):
#   bench_sandbox NAME    a fresh folder $work (HOME, XDG folders, TMPDIR, runtime folder and
#                         site/ below it) that the programs run in, removed at exit together with
#                         the site's server; the program folder's own registrations apply
#   bench_serve SUBPATH   serves $work/site on a free port of 127.0.0.1 ($port) and waits until
#                         http://127.0.0.1:$port/SUBPATH answers
#   now                   seconds since the epoch, with nanoseconds
#   median                the median of the numbers on standard input, one a line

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
