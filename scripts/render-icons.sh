#!/usr/bin/env bash
# Renders the program icon's PNG sizes from its drawing, data/icons/quillon.svg,
# into data/icons/hicolor/<size>x<size>/apps/quillon.png. The PNGs are kept in
# the repository; run this after changing the drawing and commit the result.
# Needs rsvg-convert (Debian package librsvg2-bin).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
command -v rsvg-convert >/dev/null || { echo "rsvg-convert is missing: apt-get install librsvg2-bin" >&2; exit 1; }
for size in 16 22 24 32 48 64 128 256; do
    out=$here/data/icons/hicolor/${size}x${size}/apps/quillon.png
    mkdir -p "$(dirname "$out")"
    rsvg-convert -w "$size" -h "$size" "$here/data/icons/quillon.svg" -o "$out"
    echo "$out"
done
