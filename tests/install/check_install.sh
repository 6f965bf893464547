#!/usr/bin/env bash
# Installs the build into a staging prefix and checks what landed there:
# check_install.sh <build directory> <version>
set -euo pipefail
build=$1
version=$2
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$build" --prefix "$stage" >/dev/null

id=io.github.vandrel.Vandrel
files=(
  bin/vandrel
  libexec/vandrel/vandrel-windows
  share/applications/$id.desktop
  share/metainfo/$id.metainfo.xml
  share/icons/hicolor/scalable/apps/$id.svg
  share/man/man1/vandrel.1
)
for size in 16 24 32 48 64 128 256; do
  files+=("share/icons/hicolor/${size}x${size}/apps/$id.png")
done
for f in "${files[@]}"; do
  [ -s "$stage/$f" ] || fail "$f is not installed"
done
[ -x "$stage/bin/vandrel" ] || fail "bin/vandrel is not executable"
[ -x "$stage/libexec/vandrel/vandrel-windows" ] || fail "the windows' program is not executable"
# A PNG's width and height are the 8 bytes after its signature and the
# IHDR chunk's length and name.
for size in 16 24 32 48 64 128 256; do
  png="$stage/share/icons/hicolor/${size}x${size}/apps/$id.png"
  got=$(od -An -tx1 -j16 -N8 "$png" | tr -d ' \n')
  [ "$got" = "$(printf '%08x%08x' "$size" "$size")" ] || fail "the ${size}x${size} icon is $got"
done

# The installed program answers without a display.
out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$stage/bin/vandrel" --version)
[ "$out" = "Vandrel $version" ] || fail "--version printed '$out'"
env -u DISPLAY "$stage/bin/vandrel" --help | grep -q -- "--settings-dir" || fail "--help names no --settings-dir"
set +e
err=$(env -u DISPLAY "$stage/bin/vandrel" --no-such-option 2>&1 >/dev/null)
status=$?
set -e
[ "$status" -eq 2 ] || fail "an unknown option ended with status $status, not 2"
[ "$(printf '%s\n' "$err" | wc -l)" -eq 1 ] || fail "an unknown option wrote more than one line: $err"

# bin/vandrel hands a command line it does not answer to the windows'
# program: here one that asks for a platform there is none of, which only
# the GUI toolkit reads and refuses.
set +e
err=$(env -u DISPLAY -u WAYLAND_DISPLAY "$stage/bin/vandrel" -platform no-such-platform 2>&1 >/dev/null)
set -e
printf '%s\n' "$err" | grep -q 'no-such-platform' ||
  fail "bin/vandrel did not start the windows' program: $err"
# A script's search runs without a display, on an installed tree too.
tree=$stage/tree
mkdir -p "$tree"
printf '@A.JPG\r\nthe sunset\r\n@END,0\r\n' >"$tree/DIR.GIL"
: >"$tree/a.jpg"
out=$(env -u DISPLAY XDG_CACHE_HOME="$stage/cache" XDG_CONFIG_HOME="$stage/config" \
      "$stage/bin/vandrel" --search SUNSET --root "$tree")
[ "$out" = "$tree/a.jpg	the sunset" ] || fail "--search printed '$out'"

# The manual page says where the exports go: a directory's page and listing
# into the picture directory, only the image list's page into ~/VDHTML/.
manual="$stage/share/man/man1/vandrel.1"
grep -A3 '^\.IR list\.htm ", " list\.txt$' "$manual" | grep -q 'into the picture directory' ||
  fail "the manual page does not say that list.htm goes into the picture directory"
grep -A3 '^\.I ~/VDHTML/$' "$manual" | grep -q 'list_web\.htm' ||
  fail "the manual page does not say that ~/VDHTML/ holds the list's page"

# The validators; a developer's machine without them skips (77), CI never does.
missing=()
for tool in desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
  [ "${CI:-}" = true ] && fail "${missing[*]} not found (scripts/install-deps installs them)"
  echo "SKIP: ${missing[*]} not found (scripts/install-deps installs them)"
  exit 77
fi
desktop-file-validate "$stage/share/applications/$id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net --strict "$stage/share/metainfo/$id.metainfo.xml" ||
  fail "appstreamcli validate"
echo "PASS: the installed tree holds ${#files[@]} files and validates"
