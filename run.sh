#!/usr/bin/env bash
# Installs what is missing, builds the release build and starts the game with the given options.
# Without a display and without options it plays the headless demo instead.
set -euo pipefail
cd "$(dirname "$0")"
tools/setup/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release
game=build/release/apps/highrise/highrise

if [[ $# -eq 0 && -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  if "$game" --help | grep -q -- '--autoplay'; then
    # The demo plays on a store of its own, so it starts at level 0 and leaves the player's
    # progress alone.
    demo_data=$(mktemp -d)
    trap 'rm -rf "$demo_data"' EXIT
    echo "No display found: running the headless demo (highrise --headless --autoplay)."
    "$game" --headless --autoplay --data-dir "$demo_data"
    exit $?
  fi
  echo "No display found: running the headless demo (the showcase scene for ten seconds)."
  exec "$game" --headless --scene showcase --frames 600
fi
exec "$game" "$@"
