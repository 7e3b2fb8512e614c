#!/usr/bin/env python3
"""Seeds for the workbook fuzz target (make fuzz), made at fuzz time from the real books of the shared test
data, which stay out of the repository: each book cut to its first rows (libFuzzer takes inputs of at most
64 KiB), its sheet XML alone (the target packs such an input into a book), the heads of the text books and
the small sample books as they are.

usage: make-sheet-seeds.py SHARED_SHEETS_DIR OUT_DIR"""
import pathlib
import shutil
import sys
import zipfile

ROWS = 60


def cut(xml: bytes, row_end: bytes, table_end: bytes) -> bytes:
    """The part with its first ROWS rows and everything after its table."""
    pos = 0
    for _ in range(ROWS):
        j = xml.find(row_end, pos)
        if j < 0:
            return xml
        pos = j + len(row_end)
    end = xml.find(table_end, pos)
    return xml[:pos] + (xml[end:] if end >= 0 else b"")


def main() -> int:
    src, out = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    out.mkdir(parents=True, exist_ok=True)
    if not src.is_dir():
        return 0
    for book in sorted(src.glob("*.xlsx")) + sorted(src.glob("*.ods")):
        with zipfile.ZipFile(book) as z, zipfile.ZipFile(out / book.name, "w", zipfile.ZIP_DEFLATED) as w:
            for info in z.infolist():
                data = z.read(info)
                if info.filename.endswith("sheet1.xml"):
                    data = cut(data, b"</row>", b"</sheetData>")
                    (out / (book.stem + ".sheet1.xml")).write_bytes(data)
                elif info.filename == "content.xml":
                    data = cut(data, b"</table:table-row>", b"</table:table>")
                w.writestr(info, data)
    for text in sorted(src.glob("*.csv")):
        (out / text.name).write_bytes(text.read_bytes()[:4000])
    samples = src / "xlrd-samples"
    for book in sorted(samples.glob("*")) if samples.is_dir() else []:
        if book.suffix in (".xls", ".xlsx", ".ods") and book.stat().st_size <= 65536:
            shutil.copyfile(book, out / book.name)
            if book.suffix == ".xls":
                (out / (book.stem + ".long-name.xls")).write_bytes(long_directory_name(book.read_bytes()))
    return 0


def long_directory_name(xls: bytes) -> bytes:
    """The book with its second directory entry naming itself in 16406 bytes: what made FreeXL read past a
    buffer on its stack before the import refused such books."""
    shift = int.from_bytes(xls[0x1E:0x20], "little")
    first_dir = int.from_bytes(xls[0x30:0x34], "little")
    at = (first_dir + 1) * (1 << shift) + 128 + 64
    return xls[:at] + (16406).to_bytes(2, "little") + xls[at + 2:]


if __name__ == "__main__":
    sys.exit(main())
