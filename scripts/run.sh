#!/usr/bin/env bash
# Sets up and builds what the glossary program needs (not the tests or the
# benchmarks), then starts Selvoran on the glossary built from data/.
# Without a display the main window is drawn offscreen into a PNG instead,
# and the picture's path is printed.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh selvoran

program=build/app/selvoran
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  picture="${TMPDIR:-/tmp}/selvoran-main-window.png"
  echo "No display (DISPLAY and WAYLAND_DISPLAY are empty): drawing the main window offscreen instead."
  QT_QPA_PLATFORM=offscreen "$program" --screenshot "$picture"
  echo "$picture"
else
  exec "$program"
fi
