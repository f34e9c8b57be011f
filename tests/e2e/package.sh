#!/usr/bin/env bash
# The Debian package, end to end: builds it with CPack from the build folder,
# checks its control fields (name, version, architecture, and a dependency
# for every shared library the two programs load) and its files, unpacks it
# into a fresh folder tree (dpkg -x), validates the installed desktop entry,
# AppStream metainfo and man page, and runs the installed program:
#   - "quillon --version" without a display prints the package's version;
#   - a command-line PDF export of the installed example protocol, without a
#     display;
#   - a first start of the window as from the desktop (empty home, working
#     folder without a workspace; on Xvfb) makes ~/Quillon from the installed
#     example and paper files; a second start changes nothing in it.
# With QU_PACKAGE_INSTALL=1 (as root) it also installs the package with
# dpkg -i and apt-get -f install and runs the program from /usr/bin; without
# it, apt-get only simulates that install, so the machine is not changed.
# Exits 77 (skipped) when a tool it needs is not installed.
# Called as: bash package.sh <path-to-quillon> <source-dir>
set -euo pipefail
quillon=$1
src=$2

skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }

for tool in cpack dpkg-deb dpkg-shlibdeps desktop-file-validate appstreamcli pdftotext xvfb-run readelf; do
    command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/install-deps.sh installs it)"
done

# The build folder: where CPack's configuration lies, at or above the program.
build=$(cd "$(dirname "$quillon")" && pwd)
while [ ! -f "$build/CPackConfig.cmake" ]; do
    [ "$build" != / ] || fail "no CPackConfig.cmake at or above $(dirname "$quillon")"
    build=$(dirname "$build")
done

work=$(mktemp -d)
cleanup() { rm -rf "$work"; }
trap cleanup EXIT

# --- Build the package -------------------------------------------------------
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/pkg" >"$work/cpack.log" 2>&1 \
    || { cat "$work/cpack.log"; fail "cpack could not build the package"; }
debs=("$work"/pkg/*.deb)
[ ${#debs[@]} = 1 ] && [ -f "${debs[0]}" ] || fail "expected one .deb, got: ${debs[*]}"
deb=${debs[0]}
echo "package: $(basename "$deb")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = quillon ] || fail "package name is '$(field Package)'"
version=$(field Version)
[ -n "$version" ] || fail "the package has no version"
arch=$(dpkg --print-architecture)
[ "$(field Architecture)" = "$arch" ] || fail "architecture is '$(field Architecture)', this machine is $arch"
[ "$(basename "$deb")" = "quillon_${version}_${arch}.deb" ] || fail "file name $(basename "$deb")"
depends=$(field Depends)
echo "depends: $depends"

# --- Its files -----------------------------------------------------------------
dpkg-deb -c "$deb" | awk '{ $1 = $2 = $3 = $4 = $5 = ""; sub(/^ +/, ""); print }' >"$work/contents"
expected=(
    ./usr/bin/quillon
    ./usr/libexec/quillon/quillon-gui
    ./usr/libexec/quillon/quillon-scanreader.so
    ./usr/share/man/man1/quillon.1.gz
    ./usr/share/doc/quillon/quillon-help.html
    ./usr/share/applications/quillon.desktop
    ./usr/share/metainfo/org.quillon.Quillon.metainfo.xml
    ./usr/share/icons/hicolor/scalable/apps/quillon.svg
    "./usr/share/quillon/Paper/5160 Air.xml"
    "./usr/share/quillon/Paper/5167 Zudiz.xml"
    "./usr/share/quillon/Paper/6570 Novatek.xml"
    "./usr/share/quillon/Protocols/Grade B Corridor/Corridor B1.xml"
)
for size in 16 22 24 32 48 64 128 256; do
    expected+=("./usr/share/icons/hicolor/${size}x${size}/apps/quillon.png")
done
for f in "${expected[@]}"; do
    grep -qxF "$f" "$work/contents" || fail "the package lacks $f"
done
# Every bundled example protocol is installed.
(cd "$src/sample" && find Protocols Paper -type f -name '*.xml') | while read -r f; do
    grep -qxF "./usr/share/quillon/$f" "$work/contents" || fail "the package lacks usr/share/quillon/$f"
done

root=$work/root
dpkg -x "$deb" "$root"
installed=$root/usr/bin/quillon
gui=$root/usr/libexec/quillon/quillon-gui
[ -x "$installed" ] && [ -x "$gui" ] || fail "no programs in the unpacked package"
for size in 16 22 24 32 48 64 128 256; do
    png=$root/usr/share/icons/hicolor/${size}x${size}/apps/quillon.png
    # The PNG signature, then the IHDR chunk with width and height.
    [ "$(od -An -tx1 -N8 "$png" | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "$png is not a PNG file"
    read -r w h < <(od -An -tu4 --endian=big -j16 -N8 "$png")
    [ "$w x $h" = "$size x $size" ] || fail "$png is $w x $h pixels, not $size x $size"
done

# --- Dependencies ----------------------------------------------------------------
# Each shared library the two programs and the scan reader need belongs to a
# package the package depends on.
for program in "$installed" "$gui" "$root/usr/libexec/quillon/quillon-scanreader.so"; do
    readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'
done | sort -u >"$work/needed"
[ -s "$work/needed" ] || fail "the programs need no shared library?"
# The imaging libraries come with the scan reader, not with a program's start.
for program in "$installed" "$gui"; do
    if readelf -d "$program" | grep -E 'NEEDED.*(libpoppler|libZXing)'; then
        fail "$program loads the imaging libraries when it starts"
    fi
done
dep_names=" $(echo "$depends" | tr ',' '\n' | sed 's/^ *//; s/[ (|].*//' | tr '\n' ' ') "
# The package that owns a library file, under either of the names that a
# merged /usr gives it.
owner_of() {
    local p o
    for p in "$1" "$(readlink -f "$1")" "${1/#\/usr\/lib//lib}" "${1/#\/lib//usr/lib}"; do
        o=$(dpkg -S "$p" 2>/dev/null | sed -n '1s/:.*//p') || true
        [ -n "$o" ] && { echo "$o"; return; }
    done
}
while read -r lib; do
    # awk reads the whole list: leaving early would end ldconfig with a broken
    # pipe, which pipefail counts as a failure.
    path=$(ldconfig -p | awk -v lib="$lib" '$1 == lib && !found { print $NF; found = 1 }')
    [ -n "$path" ] || fail "the library $lib is not installed here"
    owner=$(owner_of "$path")
    [ -n "$owner" ] || fail "no package owns $path"
    case "$dep_names" in
        *" $owner "*) ;;
        *) fail "$lib comes from $owner, which the package does not depend on" ;;
    esac
done <"$work/needed"
# libcups2 too, which the programs load only when they print.
for lib in 'libwxgtk3\.2' 'libwxbase3\.2' 'libtinyxml' 'libcairo2' 'libpango-1\.0-0' 'libpangocairo-1\.0-0' 'libcups2'; do
    grep -qE "(^|, )$lib" <<<"$depends" || fail "the package does not depend on $lib"
done
echo "ok: package fields, files and dependencies"

# --- Desktop entry, metainfo, man page --------------------------------------------
desktop-file-validate "$root/usr/share/applications/quillon.desktop" \
    || fail "desktop-file-validate rejects the desktop entry"
grep -qx "Categories=Office;Science;" "$root/usr/share/applications/quillon.desktop" \
    || fail "the desktop entry is not in Office and Science"
# --no-net: the screenshots are not fetched.
appstreamcli validate --no-net "$root/usr/share/metainfo/org.quillon.Quillon.metainfo.xml" \
    || fail "appstreamcli rejects the metainfo"
grep -q "^\.TH QUILLON 1 .*Quillon $version" <(zcat "$root/usr/share/man/man1/quillon.1.gz") \
    || fail "the man page does not carry version $version"
if command -v man >/dev/null; then
    warnings=$(MANWIDTH=80 man --warnings -l "$root/usr/share/man/man1/quillon.1.gz" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "the man page does not format cleanly: $warnings"
fi
echo "ok: desktop entry, metainfo and man page"

# --- The installed program ---------------------------------------------------------
out=$(env -u DISPLAY -u WAYLAND_DISPLAY timeout 30 "$installed" --version) \
    || fail "quillon --version failed without a display"
[ "$out" = "quillon $version" ] || fail "quillon --version printed '$out', the package is $version"
echo "ok: $out"

# The export of the installed example, in the installed data folder, without
# a display.
example="Protocols/Grade B Corridor/Corridor B1.xml"
pdf=$work/example.pdf
msg=$(cd "$root/usr/share/quillon" &&
      env -u DISPLAY -u WAYLAND_DISPLAY timeout 120 "$installed" --export-pdf "$pdf" "$example" 2>&1) \
    || fail "the export of the installed example failed: $msg"
grep -q "Wrote .*labels" <<<"$msg" || fail "unexpected report: $msg"
text=$(pdftotext "$pdf" -)
for word in "Floor at airlock 1.05" "Corridor B" "Active air corridor north"; do
    grep -qF "$word" <<<"$text" || fail "the exported example lacks '$word'"
done
[ -z "$(ls -A "$root/usr/share/quillon" | grep -v -e '^Paper$' -e '^Protocols$')" ] \
    || fail "the export left files in the data folder"
echo "ok: $msg"

# A calibration sheet exported and checked from its PDF in a workspace of
# the user's: the installed program loads the installed scan reader.
mkdir -p "$work/checks"
cp -r "$root/usr/share/quillon/Paper" "$work/checks/Paper"
msg=$(cd "$work/checks" && env -u DISPLAY -u WAYLAND_DISPLAY timeout 120 "$installed" export --calibration-sheet \
      --paper "5167 Zudiz" sheet.pdf 2>&1 &&
      env -u DISPLAY -u WAYLAND_DISPLAY timeout 120 "$installed" verify sheet.pdf 2>&1) \
    || fail "the installed program cannot check a sheet it printed: $msg"
grep -q "80 found, 0 missing" <<<"$msg" || fail "unexpected check of the calibration sheet: $msg"
echo "ok: the installed program checks a printed sheet"

# First start from the desktop: HOME is an empty folder, the working folder
# holds no workspace. The program must make ~/Quillon from the installed
# files, once.
mkdir -p "$work/home" "$work/desktop"
# One start of the installed program, ended once ~/Quillon is complete (or
# after 30 seconds); run on the display of the tests or a virtual one.
cat >"$work/start_once.sh" <<'START'
work=$1 installed=$2
marker="$work/home/Quillon/Protocols/Grade B Corridor/Corridor B1.xml"
(cd "$work/desktop" && HOME=$work/home exec timeout 60 "$installed" >>"$work/start.log" 2>&1) &
app=$!
for _ in $(seq 1 150); do
    [ -f "$marker" ] && [ -d "$work/home/Quillon/Paper" ] && break
    kill -0 "$app" 2>/dev/null || break
    sleep 0.2
done
sleep 1
kill "$app" 2>/dev/null
wait "$app" 2>/dev/null
exit 0
START
start_once() {
    if [ -n "${DISPLAY:-}" ]; then
        bash "$work/start_once.sh" "$work" "$installed"
    else
        xvfb-run -a bash "$work/start_once.sh" "$work" "$installed"
    fi
}
start_once
ws=$work/home/Quillon
[ -d "$ws" ] || { cat "$work/start.log"; fail "the first start made no ~/Quillon"; }
(cd "$ws" && find . -type f | sort) >"$work/made"
printf '%s\n' "./Paper/5160 Air.xml" "./Paper/5167 Zudiz.xml" "./Paper/6570 Novatek.xml" \
    "./Protocols/Grade B Corridor/Corridor B1.xml" >"$work/want"
diff "$work/want" "$work/made" >&2 || fail "~/Quillon does not hold the example and the three paper files"
while read -r f; do
    cmp -s "$ws/$f" "$root/usr/share/quillon/$f" || fail "~/Quillon/$f differs from the installed file"
done <"$work/made"
[ -z "$(ls -A "$work/desktop")" ] || fail "the start wrote into its working folder"
echo "ok: first start made ~/Quillon"

# A second start leaves the user's ~/Quillon as it is.
echo "<quSample></quSample>" >"$ws/Protocols/Grade B Corridor/Corridor B1.xml"
rm "$ws/Paper/6570 Novatek.xml"
find "$ws" -printf '%P %s %T@\n' | sort >"$work/before"
start_once
find "$ws" -printf '%P %s %T@\n' | sort >"$work/after"
diff "$work/before" "$work/after" >&2 || fail "the second start changed ~/Quillon"
echo "ok: second start changed nothing"

# --- Install on this machine (opt in) ----------------------------------------------
if command -v apt-get >/dev/null; then
    apt-get install --simulate --no-install-recommends "$deb" >"$work/apt.log" 2>&1 \
        || { cat "$work/apt.log"; fail "apt-get cannot satisfy the package's dependencies"; }
    echo "ok: apt-get can install the package with its dependencies (simulated)"
fi
if [ "${QU_PACKAGE_INSTALL:-0}" = 1 ]; then
    [ "$(id -u)" = 0 ] || fail "QU_PACKAGE_INSTALL=1 needs root"
    dpkg -i "$deb" || DEBIAN_FRONTEND=noninteractive apt-get -f install -y -qq
    [ "$(env -u DISPLAY -u WAYLAND_DISPLAY /usr/bin/quillon --version)" = "quillon $version" ] \
        || fail "the program installed by dpkg -i does not run"
    echo "ok: installed with dpkg -i"
fi
