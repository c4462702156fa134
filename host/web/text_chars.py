#!/usr/bin/env python3
"""Writes every character beyond ASCII that the given text files hold (the
asset pack's layouts and data, the texts of the sources) to one UTF-8 file,
for the font subsetter: the Chinese font then carries just those glyphs."""
import sys


def main():
    out, inputs = sys.argv[1], sys.argv[2:]
    chars = set()
    for path in inputs:
        with open(path, encoding="utf-8", errors="ignore") as f:
            chars.update(c for c in f.read() if ord(c) > 0x7E and c.isprintable())
    # The replacement mark drawn for bad text, and the basic Latin range, so
    # the fallback never lacks a glyph the default font has.
    chars.add("\ufffd")
    chars.update(chr(c) for c in range(0x20, 0x7F))
    with open(out, "w", encoding="utf-8") as f:
        f.write("".join(sorted(chars)))


if __name__ == "__main__":
    main()
