#!/usr/bin/env python3
"""Draws the stock textures the program ships (64 x 64 PNG files, tileable).

Run from this folder to write them again: python3 make_textures.py
The program lists them in skin_editor/textures/stock_texture_library.cpp.
"""
import math
import random
import struct
import zlib

SIZE = 64


def png(path, pixel):
    rows = b""
    for y in range(SIZE):
        row = bytearray([0])
        for x in range(SIZE):
            r, g, b = pixel(x, y)
            row += bytes([max(0, min(255, int(v))) for v in (r, g, b)])
        rows += bytes(row)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    head = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 2, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head) + chunk(b"IDAT", zlib.compress(rows, 9)) +
                chunk(b"IEND", b""))


def noise(seed):
    rng = random.Random(seed)
    return [[rng.random() for _ in range(SIZE)] for _ in range(SIZE)]


def wave(v, period):
    return math.sin(2 * math.pi * v / period)


def main():
    n = noise(1)
    png("brushed_metal.png", lambda x, y: [170 + 40 * n[y][x] + 10 * wave(y, 16)] * 3)
    png("wood.png", lambda x, y: (150 + 40 * wave(x + 6 * wave(y, 32), 16) + 20 * n[y][x],
                                 100 + 30 * wave(x + 6 * wave(y, 32), 16) + 10 * n[y][x], 60 + 10 * n[y][x]))
    m = noise(2)
    png("marble.png", lambda x, y: [215 + 35 * wave(x + y + 12 * wave(y, 64) + 8 * m[y][x], 32) - 20 * m[y][x]] * 3)
    png("linen.png", lambda x, y: (220 + 15 * (x % 2) - 15 * (y % 2) + 10 * n[y][x],
                                  210 + 15 * (x % 2) - 15 * (y % 2) + 10 * n[y][x], 185 + 10 * n[y][x]))

    def brick(x, y):
        row = y // 16
        shifted = (x + (16 if row % 2 else 0)) % SIZE
        if y % 16 == 0 or shifted % 32 == 0:
            return (200, 195, 185)
        return (160 + 30 * n[y][x], 60 + 20 * n[y][x], 45 + 10 * n[y][x])
    png("brick.png", brick)
    png("carbon.png", lambda x, y: [30 + 25 * (((x // 4) + (y // 4)) % 2) + 15 * wave(x + y, 8)] * 3)
    s = noise(3)
    png("stucco.png", lambda x, y: (225 + 25 * s[y][x] - 25 * s[(y + 1) % SIZE][(x + 1) % SIZE],
                                   220 + 25 * s[y][x] - 25 * s[(y + 1) % SIZE][(x + 1) % SIZE], 200 + 20 * s[y][x]))
    png("paper.png", lambda x, y: (245 + 8 * n[y][x], 240 + 8 * n[y][x], 225 + 8 * n[y][x]))
    png("sand.png", lambda x, y: (215 + 35 * s[y][x], 185 + 30 * s[y][x], 130 + 25 * s[y][x]))
    png("slate.png", lambda x, y: (70 + 25 * m[y][x] + 10 * wave(y, 21), 80 + 25 * m[y][x] + 10 * wave(y, 21),
                                  95 + 25 * m[y][x]))


if __name__ == "__main__":
    main()
