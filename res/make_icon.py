#!/usr/bin/env python3
"""Draws Velmora's icon, a grey mouse: velmora.ico (32x32 and 16x16, 16 colours) for the
program, and the same images as PNG files, with a 48x48 one, for the desktop's icon theme."""
import math
import os
import struct
import sys
import zlib

# The 16-colour palette (R, G, B).
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, DARK_GREY, GREY, PINK, WHITE = 0, 8, 7, 13, 15
CLEAR = None


def inside_ellipse(x, y, cx, cy, rx, ry):
    return ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0


# The tail, as points along a curve from the back of the body down to the left.
TAIL = [(0.17 - 0.15 * t, 0.62 + 0.12 * t - 0.08 * math.sin(math.pi * t))
        for t in (i / 40 for i in range(41))]


def colour_at(u, v):
    """The colour at (u, v) in a 1x1 square, y downwards; None where it is transparent."""
    if inside_ellipse(u, v, 0.85, 0.52, 0.035, 0.035):
        return PINK                                       # nose
    if inside_ellipse(u, v, 0.71, 0.44, 0.035, 0.035):
        return BLACK                                      # eye
    if inside_ellipse(u, v, 0.56, 0.27, 0.09, 0.11):
        return PINK                                       # inner ear
    if inside_ellipse(u, v, 0.56, 0.27, 0.14, 0.16):
        return DARK_GREY                                  # ear
    head = inside_ellipse(u, v, 0.68, 0.49, 0.19, 0.15)
    body = inside_ellipse(u, v, 0.45, 0.57, 0.30, 0.20)
    if head or body:
        edge = not (inside_ellipse(u, v, 0.68, 0.49, 0.16, 0.12) or
                    inside_ellipse(u, v, 0.45, 0.57, 0.27, 0.17))
        return DARK_GREY if edge else GREY
    if (inside_ellipse(u, v, 0.36, 0.78, 0.06, 0.035) or
            inside_ellipse(u, v, 0.58, 0.78, 0.06, 0.035)):
        return DARK_GREY                                  # feet
    if any((u - x) ** 2 + (v - y) ** 2 <= 0.032 ** 2 for x, y in TAIL):
        return DARK_GREY                                  # tail
    return CLEAR


def draw(size):
    # Sample each pixel at its centre.
    return [[colour_at((x + 0.5) / size, (y + 0.5) / size) for x in range(size)]
            for y in range(size)]


def bitmap(pixels):
    size = len(pixels)
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 4, 0, 0, 0, 0, 16, 0)
    palette = b''.join(struct.pack('<BBBB', b, g, r, 0) for r, g, b in PALETTE)
    colours = bytearray()
    mask = bytearray()
    for row in reversed(pixels):  # bottom-up
        line = bytearray()
        for x in range(0, size, 2):
            hi = row[x] if row[x] is not None else 0
            lo = row[x + 1] if row[x + 1] is not None else 0
            line.append(hi << 4 | lo)
        colours += line + bytes(-len(line) % 4)
        bits = bytearray()
        for x in range(0, size, 8):
            byte = 0
            for i in range(8):
                if row[x + i] is None:
                    byte |= 0x80 >> i
            bits.append(byte)
        mask += bits + bytes(-len(bits) % 4)
    return header + palette + bytes(colours) + bytes(mask)


def png(pixels):
    size = len(pixels)
    raw = bytearray()
    for row in pixels:
        raw.append(0)  # no filter
        for colour in row:
            raw += bytes(PALETTE[colour]) + b'\xff' if colour is not None else bytes(4)

    def chunk(kind, data):
        return (struct.pack('>I', len(data)) + kind + data +
                struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff))

    header = struct.pack('>IIBBBBB', size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) +
            chunk(b'IDAT', zlib.compress(bytes(raw), 9)) + chunk(b'IEND', b''))


def main(folder):
    images = [bitmap(draw(32)), bitmap(draw(16))]
    out = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, image in zip((32, 16), images):
        out += struct.pack('<BBBBHHII', size, size, 16, 0, 1, 4, len(image), offset)
        offset += len(image)
    with open(os.path.join(folder, 'velmora.ico'), 'wb') as f:
        f.write(out + b''.join(images))
    for size in (16, 32, 48):
        with open(os.path.join(folder, 'icons', f'velmora-{size}.png'), 'wb') as f:
            f.write(png(draw(size)))


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__)))
