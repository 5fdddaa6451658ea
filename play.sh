#!/usr/bin/env bash
# Sets everything up, builds, and starts the game: a window where there is a display,
# headless otherwise. Extra arguments go to the game (see README: command-line flags).
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
# Only the game and its art: the tests are ./test.sh's to build.
SETUP_TARGETS=paperdoll "$root/scripts/setup.sh" "$root/build"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$root/build/paperdoll" "$@"
else
  echo "play: no display found; running headless for 10 s, screenshot in build/headless.png"
  exec "$root/build/paperdoll" --headless --seconds 10 --screenshot "$root/build/headless.png" "$@"
fi
