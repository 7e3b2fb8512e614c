#!/bin/sh
# Speed and memory of the spreadsheet import against the goal: a book of 100,000 hourly rows as pandas and
# openpyxl write it, imported by `kavrel --import-sheet` (which becomes kavrel-sheets, its twin without Qt:
# cpu seconds and peak memory), beside openpyxl merely reading the same cells when python3-openpyxl is
# installed (goal: at least 10 times faster, under 100 MB); then the bounds: a 1 MB book whose sheet
# inflates to 2 GiB, and a book with one cell in column XFD on each row, each with its time, peak memory
# and message. Books are made in a temporary folder.
#   bench/sheet_import.sh [BUILD_DIR]
set -eu
BUILD=${1:-build}
KAVREL=$BUILD/kavrel
[ -x "$KAVREL" ] && [ -x "$BUILD/kavrel-sheets" ] || { echo "build kavrel and kavrel-sheets first"; exit 1; }
TMP=$(mktemp -d /tmp/kavrel-sheet-bench.XXXXXX)
[ -n "${KEEP_BOOKS:-}" ] || trap 'rm -rf "$TMP"' EXIT
# openpyxl may be installed for the system's python only (Debian's python3-openpyxl).
PY=
for p in python3 /usr/bin/python3; do
    if command -v "$p" > /dev/null && "$p" -c 'import openpyxl' 2> /dev/null; then PY=$p; break; fi
done

python3 - "$TMP" <<'PY'
import sys, zipfile, datetime
tmp = sys.argv[1]
NS = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"'
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
def book(path, rows_xml, compress=zipfile.ZIP_DEFLATED):
    # The parts and absolute part names of openpyxl's books.
    with zipfile.ZipFile(path, "w", compress) as z:
        z.writestr("[Content_Types].xml", '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
                   '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
                   '<Default Extension="xml" ContentType="application/xml"/>'
                   '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
                   '<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/></Types>')
        z.writestr("_rels/.rels", f'<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="{REL}/officeDocument" Target="xl/workbook.xml"/></Relationships>')
        z.writestr("xl/workbook.xml", f'<workbook {NS} xmlns:r="{REL}"><sheets><sheet name="Sheet1" sheetId="1" r:id="rId1"/></sheets></workbook>')
        z.writestr("xl/_rels/workbook.xml.rels", f'<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Type="{REL}/worksheet" Target="/xl/worksheets/sheet1.xml" Id="rId1"/></Relationships>')
        with z.open("xl/worksheets/sheet1.xml", "w", force_zip64=True) as f:
            f.write(f'<worksheet {NS}><sheetData>'.encode())
            for chunk in rows_xml():
                f.write(chunk.encode())
            f.write(b"</sheetData></worksheet>")

def hourly():
    head = "".join(f'<c r="{c}1" t="inlineStr"><is><t>{t}</t></is></c>' for c, t in zip("ABCDEF", ["Year", "Month", "Day", "Hour", "Direction", "Speed"]))
    yield f'<row r="1">{head}</row>'
    t = datetime.datetime(1950, 1, 1, 1)
    for i in range(100000):
        e = t - datetime.timedelta(hours=1) if t.hour == 0 else t
        h = 24 if t.hour == 0 else t.hour
        r = i + 2
        vals = [e.year, e.month, e.day, h, (i * 37) % 360, round((i * 7) % 130 / 10, 1)]
        yield f'<row r="{r}">' + "".join(f'<c r="{c}{r}" t="n"><v>{v}</v></c>' for c, v in zip("ABCDEF", vals)) + "</row>"
        t += datetime.timedelta(hours=1)
book(f"{tmp}/hourly.xlsx", hourly)

def bomb():
    yield '<row r="1"><c r="A1"><v>1</v></c></row>'
    for _ in range(2048):
        yield " " * (1 << 20)
book(f"{tmp}/bomb.xlsx", bomb)

def far():
    for r in range(1, 20001):
        yield f'<row r="{r}"><c r="A{r}"><v>{r}</v></c><c r="XFD{r}"><v>1</v></c></row>'
book(f"{tmp}/far.xlsx", far)
PY
ls -l "$TMP"

# cpu seconds, peak memory in MB and the last line of the messages.
measure() {
    /usr/bin/time -f "%U %S %M" -o "$TMP/time" "$@" > /dev/null 2> "$TMP/err" || true
    read -r user sys kb <<EOT
$(tail -n 1 "$TMP/time")
EOT
    echo "$(echo "$user + $sys" | bc) s cpu, $((kb / 1024)) MB peak: $(tail -n 1 "$TMP/err")"
}
IMPORT="--columns year=A,month=B,day=C,hour=D,direction=E,speed=F --first-row 2 --station 1 --name BENCH --state XX --lat 32 --lon -96 --tz -6"
echo "== kavrel --import-sheet, 100,000 rows"
# shellcheck disable=SC2086
measure "$KAVREL" --import-sheet "$TMP/hourly.xlsx" $IMPORT --out "$TMP/hourly.sam"
if [ -n "$PY" ]; then
    echo "== openpyxl reading the same cells (read-only mode)"
    measure "$PY" -c "
import openpyxl, sys
wb = openpyxl.load_workbook(sys.argv[1], read_only=True)
n = sum(1 for row in wb.worksheets[0].iter_rows(values_only=True) for v in row)
print(n, file=sys.stderr)" "$TMP/hourly.xlsx"
else
    echo "(python3-openpyxl not installed: no comparison)"
fi
echo "== a book of $(stat -c %s "$TMP/bomb.xlsx") bytes whose sheet inflates to 2 GiB"
# shellcheck disable=SC2086
measure "$KAVREL" --import-sheet "$TMP/bomb.xlsx" $IMPORT --out "$TMP/bomb.sam"
echo "== 20,000 rows with a cell in column XFD"
# shellcheck disable=SC2086
measure "$KAVREL" --import-sheet "$TMP/far.xlsx" $IMPORT --out "$TMP/far.sam"
