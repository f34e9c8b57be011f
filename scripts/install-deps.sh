#!/usr/bin/env bash
# Installs the Debian packages Quillon needs to build, run and test, skipping
# those already present. Safe to run again; asks no questions.
set -euo pipefail

packages=(
  g++ make cmake pkg-config
  libwxgtk3.2-dev libtinyxml-dev libcairo2-dev libpango1.0-dev libglib2.0-dev libsqlite3-dev libcups2-dev
  nlohmann-json3-dev libzint-dev libzxing-dev libgdk-pixbuf-2.0-dev libpoppler-glib-dev
  libgtest-dev libbenchmark-dev
  xvfb xauth fonts-dejavu-core poppler-utils dmtx-utils
  xdotool x11-utils openbox
  strace sqlite3
  clang libclang-rt-14-dev
  # The Debian package and its checks (tests/e2e/package.sh): dpkg-shlibdeps
  # finds the package's dependencies, the validators check the desktop entry
  # and the AppStream metainfo.
  dpkg-dev desktop-file-utils appstream
)
# The window start test (tests/e2e/gui_start.sh) drives the program with
# xdotool under a real window manager (openbox, as a desktop has one) and
# reads its window's size hints with xprop (x11-utils). The speed
# report (bench/report.sh) sees the window mapped with xev (x11-utils) and
# which files the command line opens with strace. The test of killed
# exports (tests/e2e/killed_exports.sh) reads the history with sqlite3.
# The printed-versus-exported test (tests/gui/test_printed_is_exported.cpp)
# reads the sample codes of both PDFs with libdmtx's dmtxread (dmtx-utils)
# beside zxing-cpp, from pages drawn by pdftoppm (poppler-utils).
# The print system test (tests/e2e/print_cups.sh) prints through a private
# CUPS server into a PDF queue and answers the print dialog with xdotool.
# QU_PRINT_TEST=0 turns that test off and leaves these packages out.
if [ "${QU_PRINT_TEST:-1}" != 0 ]; then
  packages+=(cups cups-client printer-driver-cups-pdf)
fi
# Extra packages a caller may ask for (for example the print system for the
# printing tests): QU_EXTRA_PACKAGES="cups cups-client".
if [ -n "${QU_EXTRA_PACKAGES:-}" ]; then
  read -r -a extra <<<"$QU_EXTRA_PACKAGES"
  packages+=("${extra[@]}")
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "Need root (or sudo) to install: ${missing[*]}" >&2; exit 1; }
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
