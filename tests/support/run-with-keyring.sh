#!/bin/sh
# Runs a test program in a D-Bus session of its own, with the Secret Service
# of a gnome-keyring that is unlocked, in a home folder of its own; the
# keyring and the folder go when the program ends. The desktop is named
# GNOME, so that the keychain library picks the Secret Service.
set -eu
home=$(mktemp -d "${TMPDIR:-/tmp}/quillmoor-keyring.XXXXXX")
trap 'rm -rf "$home"' EXIT INT TERM
mkdir -m 700 "$home/run"
export HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" \
  XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$home/run" XDG_CURRENT_DESKTOP=GNOME
dbus-run-session -- sh -c '
  printf %s quillmoor-tests | gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null 2>&1 &
  daemon=$!
  # Until the Secret Service answers on the bus (at most about 5 s).
  tries=0
  until dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q "boolean true"; do
    tries=$((tries + 1))
    [ "$tries" -gt 100 ] && break
    sleep 0.05
  done
  status=0
  "$@" || status=$?
  # A test that paused the keyring and did not live to let it go on.
  kill -CONT "$daemon" 2>/dev/null || true
  kill "$daemon" 2>/dev/null || true
  wait "$daemon" 2>/dev/null || true
  exit "$status"' keyring "$@"
