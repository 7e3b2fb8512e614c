#!/bin/sh
# Whole-program speed of kavrel, measured side by side with the shell's own tools in one run:
#   kavrel --json on a ~50 MB TD-3505 file against wc -l on the same file, the .gz against zcat | wc -l,
#   the start of kavrel without a picture, and the peak memory of the runs.
# The file is made in a temporary folder from the shared Dallas Love Field reports (years moved on so the
# hours stay distinct); nothing is written into the project.
#   bench/cli_speed.sh [BUILD_DIR [OTHER_KAVREL]]   (default build; OTHER_KAVREL, e.g. an older build kept
#   beside it, is timed in the same run for a before/after comparison)
set -eu
BUILD=${1:-build}
KAVREL=$BUILD/kavrel
OTHER=${2:-}
DATA=${KAVREL_SHARED_DATA:-$(dirname "$0")/../../shared/data}
SRC=$DATA/isd/S722583_2010.ish
[ -x "$KAVREL" ] || { echo "build $KAVREL first"; exit 1; }
[ -f "$SRC" ] || { echo "no shared data at $SRC: skipped"; exit 0; }
TMP=$(mktemp -d /tmp/kavrel-bench.XXXXXX)
trap 'rm -rf "$TMP"' EXIT
FILE=$TMP/td3505.ish
y=2010
while [ "$(stat -c %s "$FILE" 2>/dev/null || echo 0)" -lt 52428800 ]; do
    # Columns 16 to 19 hold the year.
    awk -v y=$y '{ print substr($0, 1, 15) y substr($0, 20) }' "$SRC" >> "$FILE"
    y=$((y + 1))
done
gzip -c "$FILE" > "$FILE.gz"
echo "file: $(stat -c %s "$FILE") bytes, $(wc -l < "$FILE") lines, years 2010..$((y - 1))"

# Best of N wall-clock runs in milliseconds.
best() {
    n=$1; shift
    b=999999
    for i in $(seq "$n"); do
        s=$(date +%s%N); sh -c "$*" > /dev/null 2>&1; e=$(date +%s%N)
        t=$(( (e - s) / 1000000 ))
        [ "$t" -lt "$b" ] && b=$t
    done
    echo "$b"
}
# Start time: 50 runs in one shell, best of 3, per run in tenths of a millisecond (one run alone would be
# mostly the cost of starting the timing shell).
per_run() {
    b=999999
    for i in 1 2 3; do
        s=$(date +%s%N); sh -c "for k in \$(seq 50); do $* > /dev/null 2>&1; done"; e=$(date +%s%N)
        t=$(( (e - s) / 50 / 100000 ))
        [ "$t" -lt "$b" ] && b=$t
    done
    echo "$((b / 10)).$((b % 10))"
}
wc_ms=$(best 5 "wc -l < $FILE")
kv_ms=$(best 5 "$KAVREL --json $FILE")
zc_ms=$(best 5 "zcat $FILE.gz | wc -l")
kz_ms=$(best 5 "$KAVREL --json $FILE.gz")
# Two files, two station look-ups: the second must not load the whole station database.
SECOND=$DATA/isd/875930-99999-2019
w2_ms=$(best 5 "wc -l $FILE $SECOND")
k2_ms=$(best 5 "$KAVREL --json $FILE $SECOND")
st_ms=$(per_run "$KAVREL --version")
tr_ms=$(per_run "/bin/true")
echo "wc -l                 $wc_ms ms"
echo "kavrel --json         $kv_ms ms   ratio $(awk "BEGIN { printf \"%.2f\", $kv_ms / ($wc_ms > 0 ? $wc_ms : 1) }")"
echo "two files: wc -l       $w2_ms ms"
echo "two files: --json     $k2_ms ms   ratio $(awk "BEGIN { printf \"%.2f\", $k2_ms / ($w2_ms > 0 ? $w2_ms : 1) }")"
echo "zcat | wc -l          $zc_ms ms"
echo "kavrel --json .gz     $kz_ms ms   ratio $(awk "BEGIN { printf \"%.2f\", $kz_ms / ($zc_ms > 0 ? $zc_ms : 1) }")"
echo "kavrel --version      $st_ms ms   (start without pictures; /bin/true $tr_ms ms)"
if [ -n "$OTHER" ]; then
    echo "other: $OTHER"
    ok_ms=$(best 5 "$OTHER --json $FILE")
    oz_ms=$(best 5 "$OTHER --json $FILE.gz")
    os_ms=$(per_run "$OTHER --version")
    echo "other --json          $ok_ms ms   ratio $(awk "BEGIN { printf \"%.2f\", $ok_ms / ($wc_ms > 0 ? $wc_ms : 1) }")"
    echo "other --json .gz      $oz_ms ms   ratio $(awk "BEGIN { printf \"%.2f\", $oz_ms / ($zc_ms > 0 ? $zc_ms : 1) }")"
    echo "other --version       $os_ms ms"
fi
if command -v /usr/bin/time > /dev/null; then
    # The same file twice over (hours repeated) shows whether memory grows with the input.
    cat "$FILE" "$FILE" > "$TMP/double.ish"
    for k in "$KAVREL" $OTHER; do
        /usr/bin/time -f "peak memory $k --json, $(stat -c %s "$FILE") bytes: %M KiB" "$k" --json "$FILE" > /dev/null
        /usr/bin/time -f "peak memory $k --json, $(stat -c %s "$TMP/double.ish") bytes: %M KiB" "$k" --json "$TMP/double.ish" > /dev/null
        /usr/bin/time -f "peak memory $k --json .gz: %M KiB" "$k" --json "$FILE.gz" > /dev/null
    done
fi
