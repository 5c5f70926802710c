#!/usr/bin/env bash
# Checks the Debian package as Debian's tools do (lintian, the desktop entry
# and AppStream validators), checks that its parts name each other and that
# its copyright file, metainfo and manual page say what the sources and the
# program do, then unpacks it into a scratch root and works the program from
# there through the end-to-end script.
#
#   tests/package/deb.sh PACKAGE.deb
#
# QISORT_SCREENSHOT_DIR: passed on to the end-to-end script.
set -euo pipefail
[ $# = 1 ] || { echo "usage: $0 PACKAGE.deb" >&2; exit 2; }
deb=$(realpath "$1")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
sources=$(cd "$here/../.." && pwd)
root=$(mktemp -d "${TMPDIR:-/tmp}/qisort-deb.XXXXXX")
trap 'rm -rf "$root"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
field() { dpkg-deb -f "$deb" "$1"; }

# Its dependencies come from the binary, so the Qt libraries it links are there.
depends=$(field Depends)
echo "Depends: $depends"
for library in libc6 libqt6core6 libqt6widgets6; do
  grep -Eq "(^|, )$library( |,|$)" <<<"$depends" || fail "Depends lacks $library"
done
[ -n "$(field Maintainer)" ] || fail "no Maintainer field"
[ -n "$(field Description)" ] || fail "no Description field"

# lintian, down to its pedantic and informational tags: nothing at error or
# warning level, and no hardening tag (the build takes Debian's flags).
report=$(lintian -I --pedantic --tag-display-limit 0 "$deb" 2>&1 | grep -v 'running with root privileges' || true)
[ -z "$report" ] || echo "$report"
! grep -q '^[EW]: ' <<<"$report" || fail "lintian reports errors or warnings"
! grep -q ' hardening-' <<<"$report" || fail "lintian finds the program not hardened"
echo "lintian -I --pedantic: no errors, no warnings, no hardening tag"

dpkg-deb -x "$deb" "$root"
bin=$root/usr/bin/qisort
[ -x "$bin" ] || fail "no usr/bin/qisort in the package"

# The desktop entry and the metainfo share one id, and both validate.
desktop=$(find "$root/usr/share/applications" -name '*.desktop')
[ "$(wc -l <<<"$desktop")" = 1 ] && [ -n "$desktop" ] || fail "not one desktop entry: $desktop"
id=$(basename "$desktop" .desktop)
metainfo=$root/usr/share/metainfo/$id.metainfo.xml
[ -f "$metainfo" ] || fail "no metainfo named after the desktop entry's id $id"
out=$(desktop-file-validate "$desktop" 2>&1) && [ -z "$out" ] || fail "desktop-file-validate: $out"
echo "desktop-file-validate: clean"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate failed"
grep -q "<id>$id</id>" "$metainfo" || fail "the metainfo's id is not $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
  fail "the metainfo does not launch $id.desktop"
grep -q "<project_license>MIT</project_license>" "$metainfo" || fail "the metainfo names no MIT project_license"
! grep -n '\.example\b' "$metainfo" || fail "the metainfo points at a placeholder host"

# The copyright file is machine-readable and carries LICENSE's text.
copyright=$root/usr/share/doc/qisort/copyright
head -n 1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "the copyright file is not in the machine-readable format"
holder=$(sed -n 's/^Copyright (c) //p' "$sources/LICENSE")
grep -qx "Copyright: $holder" "$copyright" || fail "the copyright file does not name $holder"
# The stand-alone licence paragraph, its lines unindented and " ." blank again.
licence=$(awk '/^License: / { n++ } n == 2 && /^ / { print }' "$copyright" | sed 's/^ //; s/^\.$//')
[ "$licence" = "$(sed -n '/^Permission/,$p' "$sources/LICENSE")" ] ||
  fail "the copyright file's licence text is not LICENSE's"

# The entry starts the packaged program and shows an icon the package brings.
entry() { sed -n "s/^$1=//p" "$desktop"; }
[ "$(entry Exec)" = qisort ] || fail "Exec is \"$(entry Exec)\", not the packaged qisort"
[ "$(entry StartupWMClass)" = "$id" ] || fail "StartupWMClass is \"$(entry StartupWMClass)\", not the id $id"
grep -Eq '(^|;)(Utility|Development)(;|$)' <<<"$(entry Categories)" ||
  fail "Categories \"$(entry Categories)\" has neither Utility nor Development"
icon=$(entry Icon)
svg=$root/usr/share/icons/hicolor/scalable/apps/$icon.svg
png=$root/usr/share/icons/hicolor/48x48/apps/$icon.png
[ -f "$svg" ] && [ -f "$png" ] || fail "icon $icon lacks its SVG or 48x48 PNG in hicolor"
[ "$(identify -format '%m %wx%h' "$png")" = "PNG 48x48" ] || fail "$png is not a 48x48 PNG"

# The manual page, the metainfo's newest release and the changelog name the
# package's version.
version=$(field Version)
man=$root/usr/share/man/man1/qisort.1.gz
[ -f "$man" ] || fail "no manual page"
zcat "$man" | grep -q "^\.TH QISORT 1 .*\"qisort bench $version\"" || fail "the manual page does not name version $version"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo has no release $version"
[ "$(dpkg-parsechangelog -l "$root/usr/share/doc/qisort/changelog.gz" -S Version)" = "$version" ] ||
  fail "the changelog does not open with version $version"

# The manual page's exit status is the program's: -1 (255) without a display.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$bin" 2>"$root/no-display.err" || status=$?
[ "$status" = 255 ] || fail "without a display the program exits with $status, not 255"
[ "$(wc -l <"$root/no-display.err")" = 1 ] || fail "without a display it says more than one line: $(cat "$root/no-display.err")"
zcat "$man" | sed -n '/^\.SH "EXIT STATUS"/,/^\.SH/p' | tr '\n' ' ' | grep -q '(255) when no display can be opened' ||
  fail "the manual page does not give 255 as the exit status without a display"
echo "without a display: exit status 255, as the manual page says; $(cat "$root/no-display.err")"

echo "running the unpacked $bin"
QISORT_WM_CLASS=$id "$here/../e2e/e2e.sh" "$bin"
