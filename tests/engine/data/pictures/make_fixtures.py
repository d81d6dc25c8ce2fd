#!/usr/bin/env python3
"""Writes the tiny pictures the engine's picture tests load (run from this folder).

Every picture is a few pixels of flat colour, so a test can say which colour must land where.
"""
import struct
import zlib

RED, GREEN, BLUE = (255, 0, 0, 255), (0, 255, 0, 255), (0, 0, 255, 255)
YELLOW, WHITE, CLEAR = (255, 255, 0, 255), (255, 255, 255, 255), (0, 0, 0, 0)
MAGENTA, CYAN = (255, 0, 255, 255), (0, 255, 255, 255)


def write_png(path, pixels):
    height, width = len(pixels), len(pixels[0])
    raw = b"".join(b"\x00" + b"".join(bytes(p) for p in row) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
                chunk(b"IEND", b""))


def canvas(width, height, colour=CLEAR):
    return [[colour] * width for _ in range(height)]


def fill(pixels, x, y, w, h, colour):
    for row in range(y, y + h):
        for col in range(x, x + w):
            pixels[row][col] = colour


# quad.png (also sub/own.png): 4 x 2, top row red red green green, bottom row blue blue yellow yellow.
quad = canvas(4, 2)
fill(quad, 0, 0, 2, 1, RED)
fill(quad, 2, 0, 2, 1, GREEN)
fill(quad, 0, 1, 2, 1, BLUE)
fill(quad, 2, 1, 2, 1, YELLOW)
write_png("quad.png", quad)

# atlas.png, 32 x 16:
# - "red.png" at (0, 0), 8 x 8, untrimmed;
# - "arrow.png" at (8, 0): an 8 x 4 picture (left half green, right half blue) stored turned
#   90° clockwise, so it covers 4 x 8 pixels: the top half green, the bottom half blue;
# - "trimmed.png" at (16, 0): 4 x 4 yellow, trimmed from a 10 x 8 picture, offset (2, -1);
# - "quarters.png" at (16, 8): 8 x 8, quarters red (top left), green (top right),
#   blue (bottom left), white (bottom right), so turns and mirrors show.
atlas = canvas(32, 16)
fill(atlas, 0, 0, 8, 8, RED)
fill(atlas, 8, 0, 4, 4, GREEN)
fill(atlas, 8, 4, 4, 4, BLUE)
fill(atlas, 16, 0, 4, 4, YELLOW)
fill(atlas, 16, 8, 4, 4, RED)
fill(atlas, 20, 8, 4, 4, GREEN)
fill(atlas, 16, 12, 4, 4, BLUE)
fill(atlas, 20, 12, 4, 4, WHITE)
write_png("atlas.png", atlas)

# digits.png: a character atlas of 4 x 6 cells from '0', five to a row (20 x 12):
# '0' red, '1' green, '2' blue, '3' yellow, '4' white, '5' magenta, '6' cyan, then grey levels.
digit_colours = [RED, GREEN, BLUE, YELLOW, WHITE, MAGENTA, CYAN, (128, 128, 128, 255),
                 (64, 64, 64, 255), (192, 192, 192, 255)]
digits = canvas(20, 12)
for index, colour in enumerate(digit_colours):
    fill(digits, (index % 5) * 4, (index // 5) * 6, 4, 6, colour)
# Leave a transparent column in each cell so the glyphs stay apart on screen.
for index in range(10):
    fill(digits, (index % 5) * 4 + 3, (index // 5) * 6, 1, 6, CLEAR)
write_png("digits.png", digits)

# tiny.png: the page of tiny.fnt. 'A' is a 6 x 8 white block with a clear middle column,
# 'B' a 5 x 8 white block; both on a 16 x 8 page.
page = canvas(16, 8)
fill(page, 0, 0, 6, 8, WHITE)
fill(page, 2, 2, 2, 4, CLEAR)
fill(page, 8, 0, 5, 8, WHITE)
write_png("tiny.png", page)
