#!/bin/sh
# Every output of kavrel on every met file we have, into one folder, so that two builds can be compared
# byte for byte with diff -r: a change meant to keep the outputs shows no difference at all.
#
#   tools/compare-outputs.sh BUILD_DIR OUT_DIR [FILE...]
#   tools/compare-outputs.sh build-main /tmp/out-old && tools/compare-outputs.sh build /tmp/out-new
#   diff -r /tmp/out-old /tmp/out-new
#
# Without FILEs it runs on tests/fixtures and, when present, ../shared/data (KAVREL_SHARED_DATA overrides).
# Per file it keeps the summary, the JSON, the text report, both CSV tables, the SVG rose, the KML folder
# and the text of the PDF page (pdftotext), with each run's standard error and exit code. The programs
# run in a scratch folder with their own settings, so that paths and settings are the same for both builds.
set -eu

if [ $# -lt 2 ]; then
    echo "usage: $0 BUILD_DIR OUT_DIR [FILE...]" >&2
    exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
kavrel=$(cd "$1" && pwd)/kavrel
out=$2
shift 2
[ -x "$kavrel" ] || { echo "$0: no kavrel in $kavrel" >&2; exit 2; }
command -v pdftotext >/dev/null || { echo "$0: pdftotext missing (poppler-utils)" >&2; exit 2; }

shared=${KAVREL_SHARED_DATA:-$root/../shared/data}
[ -d "$shared" ] || shared=/work/shared/data
if [ $# -eq 0 ]; then
    set -- $(cd "$root" && find tests/fixtures -type f | sort)
    if [ -d "$shared" ]; then
        set -- "$@" $(find "$shared" -type f ! -name PROVENANCE.md ! -name LICENSE | sort)
    fi
fi

mkdir -p "$out"
out=$(cd "$out" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export HOME="$scratch/home" XDG_DATA_HOME="$scratch/home/data" XDG_CONFIG_HOME="$scratch/home/config"
export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 TZ=UTC
mkdir -p "$HOME"

cd "$root"
for file in "$@"; do
    # One folder per input, named by its path (fixtures relative, shared data below "shared/").
    case $file in
        "$shared"/*) name=shared/${file#"$shared"/} ;;
        *) name=$file ;;
    esac
    dest=$out/$(printf '%s' "$name" | tr '/' '_')
    mkdir -p "$dest"
    # Inputs are linked into the scratch folder under one name, so that no path of this machine shows.
    work=$scratch/run
    rm -rf "$work"
    mkdir -p "$work"
    case $file in /*) src=$file ;; *) src=$root/$file ;; esac
    ln -s "$src" "$work/$(basename "$file")"
    in=$(basename "$file")
    (
        cd "$work"
        rc=0
        "$kavrel" "$in" >summary.txt 2>summary.err || rc=$?
        echo "$rc" >summary.rc
        rc=0
        "$kavrel" --json "$in" >json.txt 2>json.err || rc=$?
        echo "$rc" >json.rc
        rc=0
        "$kavrel" --report report.txt --csv-count count.csv --csv-dist dist.csv "$in" >files.out 2>files.err ||
            rc=$?
        echo "$rc" >files.rc
        rc=0
        "$kavrel" --rose rose.svg --kml kml --page page.pdf "$in" >pictures.out 2>pictures.err || rc=$?
        echo "$rc" >pictures.rc
        if [ -f page.pdf ]; then
            # The page is dated the day it is printed: that date is not part of the comparison.
            pdftotext -layout page.pdf - | sed "s/$(date +'%d %b %Y')/<today>/; s/$(date +'%-d %b %Y')/<today>/" >page.txt
            rm page.pdf
        fi
        rm "$in"
    )
    cp -r "$work"/. "$dest"/
done
echo "$# files: $out"
