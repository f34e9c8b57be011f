#!/usr/bin/env bash
# Installs what is missing, builds Quillon and starts it on the bundled
# sample workspace (the folder sample/ with its Protocols/ and Paper/).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/install-deps.sh"
bash "$here/scripts/build.sh"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Quillon is built, but there is no display to show its window on." >&2
  echo "Start it from a desktop session, or on a virtual display with:" >&2
  echo "  cd $here/sample && xvfb-run -a $here/build/quillon" >&2
  exit 1
fi
cd "$here/sample"
exec "$here/build/quillon" "$@"
