#!/bin/sh
# Recognition on large files, whole program, side by side: kavrel --json on ~50 MB files that the reader
# order reaches late or not at all, where every reader tried before the right one used to open and count
# the file.
#   - AKTerm with rain: the last reader of the order;
#   - TD-3505: the fourteenth;
#   - a TMY3 CSV file, which no reader takes: recognition alone.
# Files are made in a temporary folder from the shared data; nothing is written into the project.
#   bench/recognition_speed.sh KAVREL [KAVREL_TO_COMPARE]
set -eu
A=${1:-build/kavrel}
B=${2:-}
DATA=${KAVREL_SHARED_DATA:-$(dirname "$0")/../../shared/data}
[ -x "$A" ] || { echo "build $A first"; exit 1; }
[ -d "$DATA/akterm" ] || { echo "no shared data at $DATA: skipped"; exit 0; }
TMP=$(mktemp -d /tmp/kavrel-recognition.XXXXXX)
trap 'rm -rf "$TMP"' EXIT
SIZE=52428800

# AKTerm with rain: the header, then the records again and again.
AKT=$TMP/rain.akterm
SRC=$DATA/akterm/readmet_testfile_extended.akterm
head -n 4 "$SRC" > "$AKT"
tail -n +5 "$SRC" > "$TMP/records"
while [ "$(stat -c %s "$AKT")" -lt $SIZE ]; do cat "$TMP/records" "$TMP/records" "$TMP/records" >> "$AKT"; done

TD=$TMP/td3505.ish
y=2010
while [ "$(stat -c %s "$TD" 2>/dev/null || echo 0)" -lt $SIZE ]; do
    awk -v y=$y '{ print substr($0, 1, 15) y substr($0, 20) }' "$DATA/isd/S722583_2010.ish" >> "$TD"
    y=$((y + 1))
done

CSV=$TMP/tmy3.csv
while [ "$(stat -c %s "$CSV" 2>/dev/null || echo 0)" -lt $SIZE ]; do cat "$DATA/csv/723170TYA.CSV" >> "$CSV"; done

best() {
    n=$1; shift
    b=999999
    for i in $(seq "$n"); do
        s=$(date +%s%N); sh -c "$*" > /dev/null 2>&1 || true; e=$(date +%s%N)
        t=$(( (e - s) / 1000000 ))
        [ "$t" -lt "$b" ] && b=$t
    done
    echo "$b"
}
printf "%-22s %10s %10s %10s\n" file "wc -l ms" "A ms" "${B:+B ms}"
for f in "$AKT" "$TD" "$CSV"; do
    w=$(best 3 "wc -l < $f")
    a=$(best 3 "$A --json $f")
    b=""
    [ -n "$B" ] && b=$(best 3 "$B --json $f")
    printf "%-22s %10s %10s %10s\n" "$(basename "$f") ($(($(stat -c %s "$f") / 1048576)) MiB)" "$w" "$a" "$b"
done
echo "A = $A${B:+, B = $B}"
