#!/usr/bin/env python3
"""Writes every character beyond ASCII that the given text files hold (the
asset pack's layouts and data, the texts of the sources) to one UTF-8 file,
for the font subsetter: the fonts then carry just those glyphs. JSON files
are read as JSON (so escaped characters count too); in other files a
\\uXXXX or \\UXXXXXXXX escape counts as its character."""
import json
import re
import sys

ESCAPE = re.compile(r"\\u([0-9a-fA-F]{4})|\\U([0-9a-fA-F]{8})")


def strings_in(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, dict):
        for k, v in value.items():
            yield k
            yield from strings_in(v)
    elif isinstance(value, list):
        for v in value:
            yield from strings_in(v)


def texts_of(path):
    with open(path, encoding="utf-8", errors="ignore") as f:
        text = f.read()
    yield text
    if path.endswith((".json", ".ExportJson")):
        try:
            yield from strings_in(json.loads(text))
        except ValueError:
            pass
    for m in ESCAPE.finditer(text):
        code = int(m.group(1) or m.group(2), 16)
        if code <= 0x10FFFF and not 0xD800 <= code <= 0xDFFF:
            yield chr(code)


def main():
    out, inputs = sys.argv[1], sys.argv[2:]
    chars = set()
    for path in inputs:
        for text in texts_of(path):
            chars.update(c for c in text if ord(c) > 0x7E and c.isprintable())
    # The replacement mark drawn for bad text, and the basic Latin range, so
    # the fallback never lacks a glyph the default font has.
    chars.add("\ufffd")
    chars.update(chr(c) for c in range(0x20, 0x7F))
    with open(out, "w", encoding="utf-8") as f:
        f.write("".join(sorted(chars)))


if __name__ == "__main__":
    main()
