#!/usr/bin/env python3
"""Draws the web app's icons (the game's raised tiles on lotus-pond water)
as PNG files: icon-192.png, icon-512.png and a full-bleed maskable one.
Only the standard library: the same bytes on every machine."""
import struct
import sys
import zlib

WATER_TOP = (18, 92, 98)
WATER_BOTTOM = (9, 52, 60)
# Three tiles of an L piece and one of a second piece, in block colours.
TILES = [
    (0, 0, (236, 112, 99)), (0, 1, (236, 112, 99)), (0, 2, (236, 112, 99)), (1, 2, (236, 112, 99)),
    (2, 0, (245, 197, 66)), (2, 1, (245, 197, 66)), (1, 1, (88, 190, 140)),
]


def mix(a, b, t):
    return tuple(int(a[i] + (b[i] - a[i]) * t + 0.5) for i in range(3))


def inside_rounded(x, y, x0, y0, size, radius):
    """Coverage (0..1) of pixel centre (x, y) by a rounded square."""
    cx = min(max(x, x0 + radius), x0 + size - radius)
    cy = min(max(y, y0 + radius), y0 + size - radius)
    d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
    return max(0.0, min(1.0, radius - d + 0.5))


def draw(size, maskable):
    px = [[(0, 0, 0, 0)] * size for _ in range(size)]
    corner = 0 if maskable else size * 0.18
    # Maskable icons keep their picture inside the middle 80 %.
    area = size * (0.56 if maskable else 0.66)
    origin = (size - area) / 2
    cell = area / 3
    gap = cell * 0.08
    for y in range(size):
        t = y / (size - 1)
        water = mix(WATER_TOP, WATER_BOTTOM, t)
        for x in range(size):
            a = 1.0 if maskable else inside_rounded(x + 0.5, y + 0.5, 0, 0, size, corner)
            if a <= 0:
                continue
            colour = water
            for col, row, tile in TILES:
                tx = origin + col * cell + gap
                ty = origin + row * cell + gap
                ts = cell - 2 * gap
                c = inside_rounded(x + 0.5, y + 0.5, tx, ty, ts, ts * 0.18)
                if c > 0:
                    # A raised tile: lighter at the top left, darker below.
                    shade = 1.18 - 0.36 * ((x - tx) + (y - ty)) / (2 * ts)
                    lit = tuple(min(255, int(v * shade)) for v in tile)
                    colour = mix(colour, lit, c)
            px[y][x] = colour + (int(255 * a + 0.5),)
    return px


def png(px):
    h, w = len(px), len(px[0])
    raw = b"".join(b"\x00" + b"".join(struct.pack("4B", *p) for p in row) for row in px)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    out = sys.argv[1]
    for name, size, maskable in (("icon-192.png", 192, False), ("icon-512.png", 512, False),
                                 ("icon-maskable-512.png", 512, True)):
        with open(f"{out}/{name}", "wb") as f:
            f.write(png(draw(size, maskable)))


if __name__ == "__main__":
    main()
