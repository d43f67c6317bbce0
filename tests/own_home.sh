#!/bin/sh
# Runs a command in a home of its own and in the C locale: HOME, the XDG configuration, cache,
# data and state folders and the runtime folder in a fresh temporary folder, removed when the
# command ends. So a test neither reads the user's settings nor writes into them (Qt's
# QtProject.conf with the file dialog's history, fontconfig's cache, the window manager's log),
# no test run sees what another left, and no number or date comes out in the user's language.
set -eu
home=$(mktemp -d "${TMPDIR:-/tmp}/tavrin-home.XXXXXX")
trap 'rm -rf "$home"' EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
mkdir -p "$home/.config" "$home/.cache" "$home/.local/share" "$home/.local/state"
mkdir -m 700 "$home/runtime"
export HOME="$home"
export XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache"
export XDG_DATA_HOME="$home/.local/share" XDG_STATE_HOME="$home/.local/state"
export XDG_RUNTIME_DIR="$home/runtime"
export LC_ALL=C.UTF-8 LANG=C.UTF-8
status=0
"$@" || status=$?
exit "$status"
