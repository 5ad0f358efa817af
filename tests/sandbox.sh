#!/usr/bin/env bash
# Runs one test in a sandbox of its own: HOME, the XDG folders, TMPDIR, the runtime folder and the
# installation's registry hives all point into a fresh temporary folder, so a test never touches the
# user's own settings, books or windows, and tests can run in parallel.
# Usage: sandbox.sh [--xvfb] program [args...]
set -u
use_xvfb=0
if [ "${1:-}" = "--xvfb" ]; then use_xvfb=1; shift; fi

root=$(mktemp -d "${TMPDIR:-/tmp}/qbx-sandbox.XXXXXX")
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/home" "$root/config" "$root/data" "$root/cache" "$root/tmp" "$root/run" "$root/machine"
chmod 700 "$root/run"
export HOME="$root/home"
export XDG_CONFIG_HOME="$root/config"
export XDG_DATA_HOME="$root/data"
export XDG_CACHE_HOME="$root/cache"
export XDG_RUNTIME_DIR="$root/run"
export TMPDIR="$root/tmp"
export QBX_MACHINE_REGISTRY_DIR="$root/machine"
export QBX_SANDBOX_ROOT="$root"
unset DBUS_SESSION_BUS_ADDRESS

if [ "$use_xvfb" = 1 ]; then
  unset QT_QPA_PLATFORM
  # -noreset: the server must not reset when its last client leaves, or a program that connects
  # at that moment is refused.
  # Parallel tests each start a server: begin the search for a free display number at a place of
  # this process's own, so that two starting at once do not race for the same number.
  exec_cmd=(xvfb-run -a -n $((100 + ($$ % 400) * 2)) -s "-screen 0 1280x1024x24 -noreset" "$@")
else
  export QT_QPA_PLATFORM=offscreen
  exec_cmd=("$@")
fi
"${exec_cmd[@]}"
