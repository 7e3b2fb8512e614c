#!/usr/bin/env bash
# Resource check: hostile inputs that cost memory or time, made here (never stored) and read by kavrel,
# each with its peak memory and time (/usr/bin/time -v). A file should never need more than a few times
# its own size, and no input more than 256 MB unless the figures need it.
#
#   bench/resource_check.sh [KAVREL]        default: build/kavrel
#   BLANK_LINES=10000000 LONG_LINE_MB=500 TD_REPORTS=20000000 GZ_BLANK_LINES=50000000 bench/resource_check.sh
#
# Every run is limited to MEMORY_LIMIT_MB of address space (default 6144), so that a program that would
# take everything fails instead ("limit" in the exit column: over the limit).
set -eu

KAVREL=${1:-build/kavrel}
BLANK_LINES=${BLANK_LINES:-2000000}
GZ_BLANK_LINES=${GZ_BLANK_LINES:-10000000}
LONG_LINE_MB=${LONG_LINE_MB:-100}
TD_REPORTS=${TD_REPORTS:-5000000}
MEMORY_LIMIT_MB=${MEMORY_LIMIT_MB:-6144}

[ -x "$KAVREL" ] || { echo "no kavrel at $KAVREL (build it first, or name it)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is needed (Debian package: time)" >&2; exit 2; }

WORK=$(mktemp -d "${TMPDIR:-/tmp}/kavrel-resource.XXXXXX")
trap 'rm -rf "$WORK"' EXIT

# Lines of one character, fast: yes(1) cut to length.
blank_lines() { head -c "$1" /dev/zero | tr '\0' '\n'; }
# One line of N megabytes of digits.
long_line() { head -c "$(($1 * 1024 * 1024))" /dev/zero | tr '\0' '9'; echo; }

# A SAMSON file of one year whose first two lines (station and column headers) start each bomb.
"$KAVREL" --make-demo "$WORK/demo.sam" 2>/dev/null
head -n 3 "$WORK/demo.sam" > "$WORK/samson-head" # with the first hour: recognition needs a data line
sed -n 4p "$WORK/demo.sam" > "$WORK/samson-line"

# 1. Blank lines: every bad line was kept with its text.
{ cat "$WORK/samson-head"; blank_lines "$BLANK_LINES"; } > "$WORK/blank.sam"
# 2. The same from a small compressed file.
{ cat "$WORK/samson-head"; blank_lines "$GZ_BLANK_LINES"; } | gzip -9 > "$WORK/blank.sam.gz"
# 3. One endless line in a SAMSON file, a TD-3505 file and a CSV file.
{ cat "$WORK/samson-head" "$WORK/samson-line"; long_line "$LONG_LINE_MB"; cat "$WORK/samson-line"; } > "$WORK/long.sam"
ISH="0083722583139602010010100537+32850-096850FM-15+0134KDAL V0203101N004612200059N0160935N5+00835+00725102025ADDAA101000091"
{ echo "$ISH"; long_line "$LONG_LINE_MB"; echo "$ISH"; } > "$WORK/long.ish"
CSV_HEAD="GENERIC CSV - hourly surface observations
Site,Latitude,Longitude,KVR01,Elevation,Parameters: Wdir10m Wspeed10m Precip
Year,Month,Day,Hour,Wdir10m,Wspeed10m,Precip"
{ echo "$CSV_HEAD"; echo "2010,1,1,0100,180,3.5,0"; long_line "$LONG_LINE_MB"; echo "2010,1,1,0200,180,3.5,0"; } > "$WORK/long.csv"
# 4. TD-3505: every report in one hour (the reader collected them all before building the hour).
yes "$ISH" | head -n "$TD_REPORTS" | gzip -1 > "$WORK/one-hour.ish.gz"
# 5. An hour list with a 1 MB line: the message was the whole line.
{ echo 2010010101; long_line 1; } > "$WORK/hours.txt"

printf '%-34s %10s %10s %9s %6s %10s\n' "input" "size MB" "peak MB" "seconds" "exit" "stderr KB"
run() {
    local name=$1 file=$2
    shift 2
    local exit=0
    ( ulimit -v $((MEMORY_LIMIT_MB * 1024)); /usr/bin/time -v -o "$WORK/time" "$KAVREL" "$@" ) \
        > /dev/null 2> "$WORK/err" || exit=$?
    local peak seconds
    peak=$(awk -F': ' '/Maximum resident set size/ {printf "%.0f", $2 / 1024}' "$WORK/time")
    seconds=$(awk -F': ' '/Elapsed \(wall clock\)/ {n = split($2, t, ":"); s = 0;
                for (i = 1; i <= n; ++i) s = s * 60 + t[i]; printf "%.1f", s}' "$WORK/time")
    grep -q "bad_alloc\|Cannot allocate\|Out of memory" "$WORK/err" && exit=limit
    printf '%-34s %10s %10s %9s %6s %10s\n' "$name" "$(stat -c %s "$file" | awk '{printf "%.2f", $1 / 1048576}')" \
        "$peak" "$seconds" "$exit" "$(stat -c %s "$WORK/err" | awk '{printf "%.1f", $1 / 1024}')"
}
run "SAMSON, $BLANK_LINES blank lines" "$WORK/blank.sam" "$WORK/blank.sam"
run "  the same with --errors" "$WORK/blank.sam" --errors "$WORK/blank.sam"
run ".gz, $GZ_BLANK_LINES blank lines" "$WORK/blank.sam.gz" "$WORK/blank.sam.gz"
run "SAMSON, one ${LONG_LINE_MB} MB line" "$WORK/long.sam" "$WORK/long.sam"
run "TD-3505, one ${LONG_LINE_MB} MB line" "$WORK/long.ish" "$WORK/long.ish"
run "CSV, one ${LONG_LINE_MB} MB line" "$WORK/long.csv" "$WORK/long.csv"
run "TD-3505 .gz, $TD_REPORTS reports, 1 hour" "$WORK/one-hour.ish.gz" --json "$WORK/one-hour.ish.gz"
run "--hours-file, a 1 MB line" "$WORK/hours.txt" --hours-file "$WORK/hours.txt" "$WORK/demo.sam"
