#!/usr/bin/env python3
"""Draws the hand tool's two cursors, 32 x 32 with their hot spot in the palm:
handtool0.cur, an open hand (idle), and handtool1.cur, a closed hand (dragging).
White with a dark outline, so they show on light and dark pages. The files are committed;
run this again only to change the art."""
import os
import struct

SIZE = 32
HOTSPOT = (15, 16)


def capsule(x, y, x0, y0, x1, y1, r):
    """Inside a vertical stroke from (x0, y0) to (x1, y1) of radius r."""
    dx, dy = x1 - x0, y1 - y0
    length = dx * dx + dy * dy
    t = 0.0 if length == 0 else max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length))
    px, py = x0 + t * dx, y0 + t * dy
    return (x - px) ** 2 + (y - py) ** 2 <= r * r


def hand(closed):
    top = 11 if closed else 3
    fingers = [(9.5, top + 3), (13.5, top), (17.5, top + 1), (21.5, top + 4)]

    def inside(x, y):
        if capsule(x, y, 9.5, 17, 21.5, 17, 6.2) or capsule(x, y, 11, 22, 20, 24, 5):
            return True
        for fx, fy in fingers:
            if capsule(x, y, fx, fy, fx, 17, 1.9):
                return True
        thumb = (6, 15, 3, 12) if closed else (7, 18, 3, 13)
        return capsule(x, y, thumb[0], thumb[1], thumb[2], thumb[3], 2.0)

    fill = [[inside(x + 0.5, y + 0.5) for x in range(SIZE)] for y in range(SIZE)]
    pixels = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            near = any(fill[j][i] for j in range(max(0, y - 1), min(SIZE, y + 2))
                       for i in range(max(0, x - 1), min(SIZE, x + 2)))
            if fill[y][x]:
                edge = not all(fill[j][i] for j in range(max(0, y - 1), min(SIZE, y + 2))
                               for i in range(max(0, x - 1), min(SIZE, x + 2)))
                row.append((40, 40, 40, 255) if edge else (255, 255, 255, 255))
            elif near:
                row.append((40, 40, 40, 255))
            else:
                row.append((0, 0, 0, 0))
        pixels.append(row)
    # The gaps between the fingers, drawn as dark lines on the white.
    for fx, fy in fingers[:-1]:
        gx = int(fx + 2)
        for y in range(int(fy) + 1, 17):
            if pixels[y][gx][3] and pixels[y][gx][0] == 255:
                pixels[y][gx] = (120, 120, 120, 255)
    return pixels


def cursor_file(pixels):
    header = struct.pack('<IiiHHIIiiII', 40, SIZE, SIZE * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = b''.join(struct.pack('BBBB', b, g, r, a)
                      for row in reversed(pixels) for (r, g, b, a) in row)
    mask = b''
    for row in reversed(pixels):
        bits = 0
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits |= 1 << (31 - x)
        mask += struct.pack('>I', bits)
    image = header + colour + mask
    directory = struct.pack('<HHH', 0, 2, 1)
    entry = struct.pack('<BBBBHHII', SIZE, SIZE, 0, 0, HOTSPOT[0], HOTSPOT[1], len(image), 6 + 16)
    return directory + entry + image


here = os.path.dirname(os.path.abspath(__file__))
for number, closed in ((0, False), (1, True)):
    with open(os.path.join(here, 'handtool%d.cur' % number), 'wb') as out:
        out.write(cursor_file(hand(closed)))
