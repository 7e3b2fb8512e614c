#!/bin/sh
# Installs the build into a temporary prefix and checks what a user of the installed program gets:
# the files in their places, valid desktop and AppStream files, the manual, and the installed kavrel
# reading a real file from another folder with its own station list.
# Usage: check_install.sh BUILD_DIR SHARED_DATA_DIR
set -eu
build=$1
data=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install"

for f in bin/kavrel bin/kavrel-view \
         share/applications/kavrel-view.desktop \
         share/icons/hicolor/scalable/apps/kavrel-view.svg \
         share/metainfo/com.tamsel.kavrelview.metainfo.xml \
         share/mime/packages/kavrel-view.xml \
         share/bash-completion/completions/kavrel \
         share/man/man1/kavrel.1.gz share/man/man1/kavrel-view.1.gz \
         share/doc/kavrel-view/manual.html share/doc/kavrel-view/licences.html \
         share/doc/kavrel-view/copyright share/doc/kavrel-view/changelog.Debian.gz; do
    [ -s "$prefix/$f" ] || fail "$f is not installed"
done
ls "$prefix"/share/kavrel-view/Stations/MetStations.* >/dev/null 2>&1 || fail "no default station list installed"

if command -v desktop-file-validate >/dev/null; then
    # Warnings too: it prints nothing for a clean file.
    out=$(desktop-file-validate "$prefix/share/applications/kavrel-view.desktop" 2>&1) && [ -z "$out" ] ||
        fail "desktop entry: $out"
fi
if command -v appstreamcli >/dev/null; then
    # Fails on warnings as well as errors; --no-net: the screenshots' addresses are not fetched.
    out=$(appstreamcli validate --no-net "$prefix/share/metainfo/com.tamsel.kavrelview.metainfo.xml" 2>&1) ||
        fail "metainfo: $out"
fi
doc=$prefix/share/doc/kavrel-view
grep -q "THE COMMAND-LINE TOOL" "$doc/manual.html" || fail "manual.html lacks its content"
# Help > Contents shows the guide with its pictures: every picture it names is installed beside it.
pictures=$(grep -o 'src="guide/[^"]*"' "$doc/manual.html" | sed 's/^src="//; s/"$//')
[ -n "$pictures" ] || fail "manual.html shows no picture of the guide"
for p in $pictures; do
    [ -s "$doc/$p" ] || fail "the guide's picture $p is not installed"
done
gzip -dc "$prefix/share/man/man1/kavrel.1.gz" | grep -q '^\.TH "KAVREL" "1"' || fail "kavrel.1 has no .TH line"
# The package's changelog names the version the programs report (both come from CHANGELOG.md).
newest=$(gzip -dc "$prefix/share/doc/kavrel-view/changelog.Debian.gz" | sed -n '1s/^kavrel-view (\([^-]*\)-.*/\1/p')
[ "$("$prefix/bin/kavrel" --version)" = "kavrel $newest" ] || fail "changelog's version '$newest' is not kavrel's"
grep -q "<release version=\"$newest\"" "$prefix/share/metainfo/com.tamsel.kavrelview.metainfo.xml" ||
    fail "the metainfo has no release entry for $newest"

# The installed programs, run from a folder of their own, with no hint of the build folder.
unset KAVREL_PROGRAM_DIR
home=$prefix/home
mkdir -p "$home"
cd "$home"
ver=$(HOME=$home "$prefix/bin/kavrel" --version) || fail "kavrel --version"
echo "$ver" | grep -q '^kavrel [0-9]' || fail "kavrel --version printed '$ver'"
ver=$(HOME=$home "$prefix/bin/kavrel-view" --version) || fail "kavrel-view --version"
echo "$ver" | grep -q '^kavrel-view [0-9]' || fail "kavrel-view --version printed '$ver'"

# The spreadsheet import runs in the twin too, which must find the workbook libraries.
printf 'yr,mo,dy,hr,wd,ws\n2021,6,1,1,90,4.5\n2021,6,1,2,180,3\n' > "$home/book.csv"
HOME=$home "$prefix/bin/kavrel" --import-sheet "$home/book.csv" --columns year=A,month=B,day=C,hour=D,direction=E,speed=F \
    --first-row 2 --station 12345 --name Test --state IL --lat 41 --lon -87 --tz -6 --out "$home/book.sam" \
    2>/dev/null || fail "installed kavrel could not import a workbook"
grep -q '^~12345 TEST' "$home/book.sam" || fail "the import wrote no SAMSON header"

file=$data/isd/S722583_2010.ish
if [ -f "$file" ]; then
    out=$(HOME=$home XDG_DATA_HOME=$home/data "$prefix/bin/kavrel" --json "$file") ||
        fail "installed kavrel could not read $file"
    echo "$out" | grep -q '"records_used": [1-9]' || fail "no records counted: $out"
    # The station list installed with the program names the station (Dallas Love Field, WBAN 13960).
    echo "$out" | grep -q '"station_name": "[A-Z]' || fail "the installed station list did not name the station: $out"
    # Drawing runs in kavrel's twin, which must find the same station list for the rose's position.
    HOME=$home XDG_DATA_HOME=$home/data "$prefix/bin/kavrel" --rose "$home/rose.png" --kml "$home/kml" "$file" \
        >/dev/null || fail "installed kavrel could not draw"
    [ -s "$home/rose.png" ] || fail "no rose written"
    grep -rq -- "-96\.8" "$home/kml" || fail "the KML export is not at Dallas (-96.8x)"
else
    echo "shared data absent: the real-file check is skipped"
fi
echo "install check passed"
