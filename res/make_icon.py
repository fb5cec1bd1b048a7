#!/usr/bin/env python3
"""Draws Velmora's icon, a grey mouse: velmora.ico for the program (32x32 and 16x16 in 16
colours, as the window has always had, and 48x48, 64x64 and 256x256 in true colour with smooth
edges for high DPI and Explorer's large views), and for the desktop's icon theme the same images
as PNG files at 16, 32, 48, 64, 128 and 256 pixels and as a scalable SVG file."""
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


# Sizes drawn in 16 colours, pixel by pixel; larger ones are drawn in true colour.
PALETTE_SIZES = (32, 16)
TRUE_COLOUR_SIZES = (256, 64, 48)
THEME_SIZES = (16, 32, 48, 64, 128, 256)
SAMPLES = 4  # per pixel and axis, for the smooth edges of the true-colour images


def draw_smooth(size):
    """RGBA pixels: each the mean of SAMPLES x SAMPLES points of the picture, transparent ones
    counting as clear, so that edges blend into whatever is behind the icon."""
    pixels = []
    for y in range(size):
        row = []
        for x in range(size):
            r = g = b = a = 0
            for j in range(SAMPLES):
                for i in range(SAMPLES):
                    colour = colour_at((x + (i + 0.5) / SAMPLES) / size,
                                       (y + (j + 0.5) / SAMPLES) / size)
                    if colour is not None:
                        pr, pg, pb = PALETTE[colour]
                        r, g, b, a = r + pr, g + pg, b + pb, a + 1
            if a:
                row.append((r // a, g // a, b // a, a * 255 // (SAMPLES * SAMPLES)))
            else:
                row.append((0, 0, 0, 0))
        pixels.append(row)
    return pixels


def bitmap_rgba(pixels):
    """A 32-bit icon image with its alpha channel, and the mask for systems that ignore it."""
    size = len(pixels)
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colours = bytearray()
    mask = bytearray()
    for row in reversed(pixels):  # bottom-up
        for r, g, b, a in row:
            colours += bytes((b, g, r, a))
        bits = bytearray()
        for x in range(0, size, 8):
            byte = 0
            for i in range(8):
                if row[x + i][3] == 0:
                    byte |= 0x80 >> i
            bits.append(byte)
        mask += bits + bytes(-len(bits) % 4)
    return header + bytes(colours) + bytes(mask)


def png_chunk(kind, data):
    return (struct.pack('>I', len(data)) + kind + data +
            struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff))


def png_rgba(pixels):
    size = len(pixels)
    raw = bytearray()
    for row in pixels:
        raw.append(0)  # no filter
        for pixel in row:
            raw += bytes(pixel)
    header = struct.pack('>IIBBBBB', size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b'\x89PNG\r\n\x1a\n' + png_chunk(b'IHDR', header) +
            png_chunk(b'IDAT', zlib.compress(bytes(raw), 9)) + png_chunk(b'IEND', b''))


def svg():
    """The picture as shapes on a 256 x 256 canvas, painted from the back (the tail) to the
    front (the nose), so that each shape covers what colour_at gives it precedence over."""
    def hex_colour(index):
        return '#%02x%02x%02x' % PALETTE[index]

    def ellipse(cx, cy, rx, ry, colour):
        return ('  <ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="%s"/>\n'
                % (cx * 256, cy * 256, rx * 256, ry * 256, hex_colour(colour)))

    tail = ' '.join('%g,%g' % (round(x * 256, 2), round(y * 256, 2)) for x, y in TAIL)
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" '
            'viewBox="0 0 256 256">\n'
            '  <polyline points="%s" fill="none" stroke="%s" stroke-width="%g" '
            'stroke-linecap="round" stroke-linejoin="round"/>\n'
            % (tail, hex_colour(DARK_GREY), 0.064 * 256) +
            ellipse(0.36, 0.78, 0.06, 0.035, DARK_GREY) +             # feet
            ellipse(0.58, 0.78, 0.06, 0.035, DARK_GREY) +
            ellipse(0.68, 0.49, 0.19, 0.15, DARK_GREY) +              # head and body, edge
            ellipse(0.45, 0.57, 0.30, 0.20, DARK_GREY) +
            ellipse(0.68, 0.49, 0.16, 0.12, GREY) +                   # and inside
            ellipse(0.45, 0.57, 0.27, 0.17, GREY) +
            ellipse(0.56, 0.27, 0.14, 0.16, DARK_GREY) +              # ear
            ellipse(0.56, 0.27, 0.09, 0.11, PINK) +                   # inner ear
            ellipse(0.71, 0.44, 0.035, 0.035, BLACK) +                # eye
            ellipse(0.85, 0.52, 0.035, 0.035, PINK) +                 # nose
            '</svg>\n')


def main(folder):
    # The directory lists the images from the largest down; the 256-pixel one is stored as a
    # PNG file, as Windows reads it at that size, the others as bitmaps.
    smooth = {size: draw_smooth(size) for size in set(TRUE_COLOUR_SIZES + THEME_SIZES)
              if size not in PALETTE_SIZES}
    entries = []
    for size in TRUE_COLOUR_SIZES:
        image = png_rgba(smooth[size]) if size == 256 else bitmap_rgba(smooth[size])
        entries.append((size, 0, 32, image))
    for size in PALETTE_SIZES:
        entries.append((size, 16, 4, bitmap(draw(size))))
    out = struct.pack('<HHH', 0, 1, len(entries))
    offset = 6 + 16 * len(entries)
    for size, colours, bits, image in entries:
        # A width or height of 256 is written as 0.
        out += struct.pack('<BBBBHHII', size % 256, size % 256, colours, 0, 1, bits, len(image),
                           offset)
        offset += len(image)
    with open(os.path.join(folder, 'velmora.ico'), 'wb') as f:
        f.write(out + b''.join(image for _, _, _, image in entries))
    for size in THEME_SIZES:
        with open(os.path.join(folder, 'icons', f'velmora-{size}.png'), 'wb') as f:
            f.write(png(draw(size)) if size in PALETTE_SIZES else png_rgba(smooth[size]))
    with open(os.path.join(folder, 'icons', 'velmora.svg'), 'w', encoding='utf-8') as f:
        f.write(svg())


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__)))
