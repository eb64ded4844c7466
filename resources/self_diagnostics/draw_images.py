#!/usr/bin/env python3
"""Draws the two images of the self diagnostics' test files.

res200.png: 18 x 20 pixels, 8-bit palette with a transparent entry: a small
blue drop on a clear ground. res210.gif: 64 x 64 pixels, 16 colours: rings
around the centre. Both stay far below the page dulmer's 100000-byte limit,
and neither size is a multiple of 3, so the base64 of each ends with "=".

Run from this folder: python3 draw_images.py
"""
import math
import struct
import zlib


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def draw_png():
    width, height = 18, 20
    palette = [(0, 0, 0)]  # entry 0 is transparent
    for i in range(1, 8):
        palette.append((20 + 10 * i, 60 + 20 * i, 140 + 15 * i))
    rows = []
    for y in range(height):
        row = bytearray([0])  # filter: none
        for x in range(width):
            # A drop: a circle below and a point above.
            dx, dy = x - 8.5, y - 12.5
            r = math.hypot(dx, dy)
            inside = r < 6.5 or (y < 12 and abs(dx) < (y - 1) * 0.55)
            shade = 0 if not inside else max(1, min(7, 7 - int((dx + dy + 10) / 3)))
            row.append(shade)
        rows.append(bytes(row))
    raw = b"".join(rows)
    ihdr = struct.pack(">IIBBBBB", width, height, 8, 3, 0, 0, 0)
    plte = b"".join(struct.pack("BBB", *c) for c in palette)
    trns = b"\x00"
    data = (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", ihdr) + png_chunk(b"PLTE", plte) +
            png_chunk(b"tRNS", trns) + png_chunk(b"IDAT", zlib.compress(raw, 9)))
    text = b"Pravix"
    while True:
        candidate = data + png_chunk(b"tEXt", b"Comment\x00" + text) + png_chunk(b"IEND", b"")
        if len(candidate) % 3:
            return candidate
        text += b"!"


def lzw_encode(indices, min_code_size):
    clear = 1 << min_code_size
    end = clear + 1
    codes = []
    table = {bytes([i]): i for i in range(clear)}
    next_code = end + 1
    code_size = min_code_size + 1
    out_codes = [(clear, code_size)]
    w = b""
    for i in indices:
        wc = w + bytes([i])
        if wc in table:
            w = wc
            continue
        out_codes.append((table[w], code_size))
        if next_code < 4096:
            table[wc] = next_code
            next_code += 1
            if next_code - 1 == (1 << code_size) and code_size < 12:
                code_size += 1
        else:
            out_codes.append((clear, code_size))
            table = {bytes([k]): k for k in range(clear)}
            next_code = end + 1
            code_size = min_code_size + 1
        w = bytes([i])
    if w:
        out_codes.append((table[w], code_size))
    out_codes.append((end, code_size))
    bits = 0
    nbits = 0
    out = bytearray()
    for code, size in out_codes:
        bits |= code << nbits
        nbits += size
        while nbits >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8
    if nbits:
        out.append(bits & 0xFF)
    return bytes(out)


def draw_gif():
    size = 64
    palette = []
    for i in range(16):
        palette.append((255 - 12 * i, 80 + 10 * i, 40 + 13 * i))
    indices = []
    for y in range(size):
        for x in range(size):
            r = math.hypot(x - 31.5, y - 31.5)
            a = math.atan2(y - 31.5, x - 31.5)
            indices.append((int(r / 2.5) + int((a + math.pi) * 8 / math.pi)) % 16)
    data = lzw_encode(indices, 4)
    blocks = b"".join(bytes([len(data[i:i + 255])]) + data[i:i + 255] for i in range(0, len(data), 255))
    header = b"GIF89a" + struct.pack("<HHBBB", size, size, 0xF3, 0, 0)
    table = b"".join(struct.pack("BBB", *c) for c in palette)
    image = b"," + struct.pack("<HHHHB", 0, 0, size, size, 0) + bytes([4]) + blocks + b"\x00"
    gif = header + table + image + b";"
    if len(gif) % 3 == 0:
        # A comment extension keeps the size off a multiple of 3.
        gif = gif[:-1] + b"!\xfe\x01x\x00;"
    return gif


if __name__ == "__main__":
    with open("res200.png", "wb") as f:
        f.write(draw_png())
    with open("res210.gif", "wb") as f:
        f.write(draw_gif())
