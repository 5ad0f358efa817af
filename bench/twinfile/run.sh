#!/usr/bin/env bash
# Builds a test tree (gen_tree.py) and times ComparePath of Twinfile.DLL against common duplicate
# finders on it, warm cache, best of three runs after one warm-up run. Prints a table.
#
# Usage: bench/twinfile/run.sh [--full] [--files N] [--build DIR] [--tree DIR] [--keep]
#   --full      the full tree: 20,000 files, about 2.3 GB (default: a tenth of it)
#   --files N   number of files (the size scales with it)
#   --build DIR the build folder holding bin/chm/Twinfile.DLL and bench/twinfile_bench
#               (default: build)
#   --tree DIR  use (or create) the tree in DIR instead of a temporary folder
#   --keep      keep the generated tree
# Tools that are missing are installed from Debian's packages when running as root, else skipped.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
build="$repo/build"
gen_args=()
tree=""
keep=0
while [ $# -gt 0 ]; do
  case "$1" in
    --full) gen_args+=(--full) ;;
    --files) gen_args+=(--files "$2"); shift ;;
    --build) build=$(cd "$2" && pwd); shift ;;
    --tree) tree="$2"; shift ;;
    --keep) keep=1 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
  shift
done

bench="$build/bench/twinfile_bench"
library="$build/bin/chm/Twinfile.DLL"
if [ ! -x "$bench" ] || [ ! -f "$library" ]; then
  echo "build first: cmake --build $build --target twinfile twinfile_bench" >&2
  exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/twinfile-bench.XXXXXX")
cleanup() {
  if [ "$keep" = 0 ]; then rm -rf "$work"; else echo "kept: ${tree}"; fi
}
trap cleanup EXIT
if [ -z "$tree" ]; then tree="$work/tree"; fi
if [ ! -d "$tree" ]; then
  echo "generating $tree ..."
  python3 "$here/gen_tree.py" "$tree" "${gen_args[@]}" | tee "$work/stats.json"
fi
files=$(find "$tree" -type f | wc -l)
bytes=$(du -sb "$tree" | cut -f1)

ensure_tool() {
  command -v "$1" >/dev/null 2>&1 && return 0
  if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null 2>&1; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$1" \
      >/dev/null 2>&1 || true
  fi
  command -v "$1" >/dev/null 2>&1
}

# Seconds of the fastest of three runs of "$@", after one warm-up run.
best_of_three() {
  "$@" >/dev/null 2>&1 || true
  local best="" start end took
  for _ in 1 2 3; do
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1 || true
    end=$(date +%s%N)
    took=$(( (end - start) / 1000000 ))
    if [ -z "$best" ] || [ "$took" -lt "$best" ]; then best=$took; fi
  done
  printf '%d.%03d' $((best / 1000)) $((best % 1000))
}

# Pairs in the duplicate-set listings: every set of n files counts n - 1.
pairs_of_sets() {  # blank-line separated sets, one path a line
  awk 'NF { n++ } !NF { if (n > 1) p += n - 1; n = 0 } END { if (n > 1) p += n - 1; print p + 0 }'
}
pairs_of_duff() {  # "N files in cluster ..." headers
  awk '/ files in cluster / { p += $1 - 1 } END { print p + 0 }'
}

# Checks that a tool's duplicate sets are the groups ComparePath reported (set by set, path by
# path); a difference is printed and makes the run fail at the end.
groups_differ=0
same_groups() {
  python3 "$here/same_groups.py" sets "$work/$1.sets" >"$work/$1.groups"
  if ! cmp -s "$work/twinfile.groups" "$work/$1.groups"; then
    echo "GROUPS DIFFER: ComparePath and $1 (diff $work/twinfile.groups $work/$1.groups)" >&2
    groups_differ=1
    keep=1
  fi
}

cd "$work"
read_one_core() { find "$tree" -type f -print0 | xargs -0 cat >/dev/null; }
read_all_cores() { find "$tree" -type f -print0 | xargs -0 -P "$(nproc)" -n 64 cat >/dev/null; }
run_twinfile() { "$bench" "$tree" 1 "$library"; }

printf '\ntree: %s files, %s bytes, %s cores\n\n' "$files" "$bytes" "$(nproc)"
printf '%-26s %10s %8s\n' "program" "seconds" "pairs"
printf '%-26s %10s %8s\n' "cat, one core" "$(best_of_three read_one_core)" "-"
printf '%-26s %10s %8s\n' "cat, all cores" "$(best_of_three read_all_cores)" "-"
twin=$("$bench" "$tree" 3 "$library" "$work/twinfile.pairs")
python3 "$here/same_groups.py" pairs "$work/twinfile.pairs" >"$work/twinfile.groups"
printf '%-26s %10s %8s\n' "Twinfile.DLL ComparePath" "${twin% *}" "${twin#* }"
if ensure_tool jdupes; then
  jdupes -r -q "$tree" 2>/dev/null >"$work/jdupes.sets" || true
  pairs=$(pairs_of_sets <"$work/jdupes.sets")
  same_groups jdupes
  printf '%-26s %10s %8s\n' "jdupes -r" "$(best_of_three jdupes -r -q "$tree")" "$pairs"
else printf '%-26s %10s\n' "jdupes -r" "skipped"; fi
if ensure_tool rmlint; then
  rmlint -T df -o fdupes:stdout "$tree" 2>/dev/null >"$work/rmlint.sets" || true
  pairs=$(pairs_of_sets <"$work/rmlint.sets")
  same_groups rmlint
  printf '%-26s %10s %8s\n' "rmlint -T df" \
    "$(best_of_three rmlint -T df -o fdupes:/dev/null "$tree")" "$pairs"
else printf '%-26s %10s\n' "rmlint" "skipped"; fi
if ensure_tool fdupes; then
  fdupes -r -q "$tree" 2>/dev/null >"$work/fdupes.sets" || true
  pairs=$(pairs_of_sets <"$work/fdupes.sets")
  same_groups fdupes
  printf '%-26s %10s %8s\n' "fdupes -r" "$(best_of_three fdupes -r -q "$tree")" "$pairs"
else printf '%-26s %10s\n' "fdupes -r" "skipped"; fi
if ensure_tool duff; then
  pairs=$(duff -r "$tree" 2>/dev/null | pairs_of_duff)
  printf '%-26s %10s %8s\n' "duff -r" "$(best_of_three duff -r "$tree")" "$pairs"
else printf '%-26s %10s\n' "duff -r" "skipped"; fi
if [ "$groups_differ" = 0 ]; then echo "every tool reported the groups ComparePath reported"; fi
exit "$groups_differ"
