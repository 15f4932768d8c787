#!/usr/bin/env python3
"""Draws the web client's pictures: tree-view and toolbar icons (GIF, one
animated), the shortcut marker (JPEG) and the home-screen icons (PNG).

The browser tab's icon (favicon.ico) holds the same picture at 16 and 32
pixels, each entry a PNG, which every current browser reads.

Only the standard library is used, so the pictures can be redrawn on any
machine: the GIF, PNG and baseline JPEG writers are small and local.
Run it from anywhere; it writes into web/static/.
"""
import math
import os
import struct
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "web", "static")

TRANSPARENT = None


def rgb(hex_text):
    hex_text = hex_text.lstrip("#")
    return tuple(int(hex_text[i:i + 2], 16) for i in (0, 2, 4))


# ---------------------------------------------------------------- drawing

class Canvas:
    """A grid of colours (RGB tuples, or None for transparent)."""

    def __init__(self, w, h, fill=TRANSPARENT):
        self.w, self.h = w, h
        self.px = [[fill] * w for _ in range(h)]

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, c):
        """Fills the rectangle with corners (x0, y0) and (x1, y1), inclusive."""
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.set(x, y, c)

    def frame(self, x0, y0, x1, y1, c):
        self.rect(x0, y0, x1, y0, c)
        self.rect(x0, y1, x1, y1, c)
        self.rect(x0, y0, x0, y1, c)
        self.rect(x1, y0, x1, y1, c)

    def dotted_h(self, x0, x1, y, c):
        for x in range(x0, x1 + 1):
            if (x + y) % 2 == 0:
                self.set(x, y, c)

    def dotted_v(self, x, y0, y1, c):
        for y in range(y0, y1 + 1):
            if (x + y) % 2 == 0:
                self.set(x, y, c)

    def shape(self, inside, c):
        """Sets every pixel whose centre lies inside the shape."""
        for y in range(self.h):
            for x in range(self.w):
                if inside(x + 0.5, y + 0.5):
                    self.set(x, y, c)


def disc(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ellipse(cx, cy, rx, ry):
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0


def segment(x0, y0, x1, y1, width):
    """A thick line with round ends."""
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy

    def inside(x, y):
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
        px, py = x0 + t * dx, y0 + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= (width / 2) ** 2
    return inside


def polygon(points):
    def inside(x, y):
        hit = False
        n = len(points)
        for i in range(n):
            (xa, ya), (xb, yb) = points[i], points[(i + 1) % n]
            if (ya > y) != (yb > y) and x < xa + (y - ya) * (xb - xa) / (yb - ya):
                hit = not hit
        return hit
    return inside


def rounded_rect(x0, y0, x1, y1, r):
    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


# ---------------------------------------------------------------- GIF

def lzw_encode(indices, min_size):
    clear, end = 1 << min_size, (1 << min_size) + 1
    out = bytearray()
    acc = nbits = 0

    def emit(code, size):
        nonlocal acc, nbits
        acc |= code << nbits
        nbits += size
        while nbits >= 8:
            out.append(acc & 0xFF)
            acc >>= 8
            nbits -= 8

    def fresh():
        return {(i,): i for i in range(clear)}, end + 1, min_size + 1

    table, next_code, size = fresh()
    emit(clear, size)
    w = ()
    for k in indices:
        wk = w + (k,)
        if wk in table:
            w = wk
            continue
        emit(table[w], size)
        if next_code < 4096:
            table[wk] = next_code
            next_code += 1
            if next_code > (1 << size) and size < 12:
                size += 1
        else:
            emit(clear, size)
            table, next_code, size = fresh()
        w = (k,)
    if w:
        emit(table[w], size)
    emit(end, size)
    if nbits:
        out.append(acc & 0xFF)
    return bytes(out)


def gif_bytes(frames, delay_cs=0):
    """One or more canvases of the same size; several make a looping animation."""
    w, h = frames[0].w, frames[0].h
    colours = []
    for f in frames:
        for row in f.px:
            for c in row:
                if c is not None and c not in colours:
                    colours.append(c)
    has_clear = any(c is None for f in frames for row in f.px for c in row)
    palette = colours + ([(255, 255, 255)] if has_clear else [])
    clear_index = len(palette) - 1 if has_clear else None
    bits = max(1, math.ceil(math.log2(max(2, len(palette)))))
    assert bits <= 8, "too many colours"
    palette += [(0, 0, 0)] * ((1 << bits) - len(palette))

    out = bytearray(b"GIF89a")
    out += struct.pack("<HHBBB", w, h, 0x80 | ((bits - 1) << 4) | (bits - 1), 0, 0)
    for c in palette:
        out += bytes(c)
    if len(frames) > 1:
        out += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"
    min_size = max(2, bits)
    for f in frames:
        if has_clear or len(frames) > 1:
            flags = (2 << 2) | (1 if has_clear else 0)  # restore to background
            out += struct.pack("<BBBBHBB", 0x21, 0xF9, 4, flags, delay_cs,
                               clear_index or 0, 0)
        out += struct.pack("<BHHHHB", 0x2C, 0, 0, w, h, 0)
        indices = [clear_index if c is None else colours.index(c)
                   for row in f.px for c in row]
        data = lzw_encode(indices, min_size)
        out.append(min_size)
        for i in range(0, len(data), 255):
            chunk = data[i:i + 255]
            out.append(len(chunk))
            out += chunk
        out.append(0)
    out.append(0x3B)
    return bytes(out)


# ---------------------------------------------------------------- PNG

def png_bytes(w, h, pixel):
    """pixel(x, y) gives an RGBA tuple."""
    raw = bytearray()
    for y in range(h):
        raw.append(0)
        for x in range(w):
            raw += bytes(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b""))


# ---------------------------------------------------------------- JPEG

ZIGZAG = [0, 1, 8, 16, 9, 2, 3, 10, 17, 24, 32, 25, 18, 11, 4, 5, 12, 19, 26,
          33, 40, 48, 41, 34, 27, 20, 13, 6, 7, 14, 21, 28, 35, 42, 49, 56, 57,
          50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51, 58, 59, 52, 45, 38, 31,
          39, 46, 53, 60, 61, 54, 47, 55, 62, 63]
LUMA_Q = [16, 11, 10, 16, 24, 40, 51, 61, 12, 12, 14, 19, 26, 58, 60, 55, 14,
          13, 16, 24, 40, 57, 69, 56, 14, 17, 22, 29, 51, 87, 80, 62, 18, 22,
          37, 56, 68, 109, 103, 77, 24, 35, 55, 64, 81, 104, 113, 92, 49, 64,
          78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99]
CHROMA_Q = [17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, 24,
            26, 56, 99, 99, 99, 99, 99, 47, 66, 99, 99, 99, 99, 99, 99] + [99] * 32
# The standard Huffman tables: counts per code length, then the symbols.
DC_LUMA = ([0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0], list(range(12)))
DC_CHROMA = ([0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0], list(range(12)))
AC_LUMA = ([0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7D], bytes.fromhex(
    "01020300041105122131410613516107227114328191a1082342b1c11552d1f02433627282"
    "090a161718191a25262728292a3435363738393a434445464748494a535455565758595a63"
    "6465666768696a737475767778797a838485868788898a92939495969798999aa2a3a4a5a6"
    "a7a8a9aab2b3b4b5b6b7b8b9bac2c3c4c5c6c7c8c9cad2d3d4d5d6d7d8d9dae1e2e3e4e5e6"
    "e7e8e9eaf1f2f3f4f5f6f7f8f9fa"))
AC_CHROMA = ([0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77], bytes.fromhex(
    "000102031104052131061241510761711322328108144291a1b1c109233352f0156272d10a"
    "162434e125f11718191a262728292a35363738393a434445464748494a535455565758595a"
    "636465666768696a737475767778797a82838485868788898a92939495969798999aa2a3a4"
    "a5a6a7a8a9aab2b3b4b5b6b7b8b9bac2c3c4c5c6c7c8c9cad2d3d4d5d6d7d8d9dae2e3e4e5"
    "e6e7e8e9eaf2f3f4f5f6f7f8f9fa"))


def huffman_codes(table):
    counts, symbols = table
    codes, code, k = {}, 0, 0
    for length in range(1, 17):
        for _ in range(counts[length - 1]):
            codes[symbols[k]] = (code, length)
            code += 1
            k += 1
        code <<= 1
    return codes


def jpeg_bytes(w, h, pixel, quality=92):
    """A baseline JPEG, 4:4:4, standard tables scaled for `quality`."""
    scale = 5000 / quality if quality < 50 else 200 - 2 * quality

    def qtable(base):
        return [min(255, max(1, (q * scale + 50) // 100)) for q in base]

    qt = [qtable(LUMA_Q), qtable(CHROMA_Q)]
    dc = [huffman_codes(DC_LUMA), huffman_codes(DC_CHROMA)]
    ac = [huffman_codes(AC_LUMA), huffman_codes(AC_CHROMA)]

    def ycc(x, y):
        r, g, b = pixel(min(x, w - 1), min(y, h - 1))
        return (0.299 * r + 0.587 * g + 0.114 * b,
                -0.168736 * r - 0.331264 * g + 0.5 * b + 128,
                0.5 * r - 0.418688 * g - 0.081312 * b + 128)

    cos = [[math.cos((2 * x + 1) * u * math.pi / 16) for x in range(8)] for u in range(8)]
    out_bits = bytearray()
    acc = nbits = 0

    def put(code, length):
        nonlocal acc, nbits
        acc = (acc << length) | code
        nbits += length
        while nbits >= 8:
            byte = (acc >> (nbits - 8)) & 0xFF
            out_bits.append(byte)
            if byte == 0xFF:
                out_bits.append(0)
            nbits -= 8
        acc &= (1 << nbits) - 1

    def magnitude(v):
        size = abs(v).bit_length()
        return size, (v if v >= 0 else v + (1 << size) - 1)

    previous_dc = [0, 0, 0]
    for by in range(0, h, 8):
        for bx in range(0, w, 8):
            samples = [[ycc(bx + x, by + y) for x in range(8)] for y in range(8)]
            for comp in range(3):
                t = 0 if comp == 0 else 1
                coeffs = [0] * 64
                for v in range(8):
                    for u in range(8):
                        s = sum((samples[y][x][comp] - 128) * cos[u][x] * cos[v][y]
                                for y in range(8) for x in range(8))
                        cu = 1 / math.sqrt(2) if u == 0 else 1
                        cv = 1 / math.sqrt(2) if v == 0 else 1
                        coeffs[v * 8 + u] = round(0.25 * cu * cv * s / qt[t][v * 8 + u])
                zz = [coeffs[i] for i in ZIGZAG]
                size, bits = magnitude(zz[0] - previous_dc[comp])
                previous_dc[comp] = zz[0]
                put(*dc[t][size])
                if size:
                    put(bits, size)
                run = 0
                for value in zz[1:]:
                    if value == 0:
                        run += 1
                        continue
                    while run > 15:
                        put(*ac[t][0xF0])
                        run -= 16
                    size, bits = magnitude(value)
                    put(*ac[t][(run << 4) | size])
                    put(bits, size)
                    run = 0
                if run:
                    put(*ac[t][0x00])
    if nbits:
        put((1 << (8 - nbits)) - 1, 8 - nbits)

    def segment_bytes(marker, body):
        return struct.pack(">BBH", 0xFF, marker, len(body) + 2) + body

    out = bytearray(b"\xFF\xD8")
    out += segment_bytes(0xE0, b"JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00")
    for i, table in enumerate(qt):
        out += segment_bytes(0xDB, bytes([i]) + bytes(table[z] for z in ZIGZAG))
    out += segment_bytes(0xC0, struct.pack(">BHHB", 8, h, w, 3)
                         + bytes([1, 0x11, 0, 2, 0x11, 1, 3, 0x11, 1]))
    for cls_id, (counts, symbols) in ((0x00, DC_LUMA), (0x10, AC_LUMA),
                                      (0x01, DC_CHROMA), (0x11, AC_CHROMA)):
        out += segment_bytes(0xC4, bytes([cls_id]) + bytes(counts) + bytes(symbols))
    out += segment_bytes(0xDA, bytes([3, 1, 0x00, 2, 0x11, 3, 0x11, 0, 63, 0]))
    out += out_bits + b"\xFF\xD9"
    return bytes(out)


# ---------------------------------------------------------------- pictures

LINE = rgb("#9a9a9a")       # tree connector dots
BOX = rgb("#7f8ea3")        # plus/minus box
SIGN = rgb("#2b3a55")
WHITE = rgb("#ffffff")


def tree_joint(top=True, bottom=True, right=True, sign=None):
    """The 18 by 18 connector pictures; `sign` adds the +/- box."""
    c = Canvas(18, 18)
    cx = cy = 8
    if sign is None:
        if top:
            c.dotted_v(cx, 0, cy, LINE)
        if bottom:
            c.dotted_v(cx, cy, 17, LINE)
        if right:
            c.dotted_h(cx, 17, cy, LINE)
        return c
    c.dotted_v(cx, 0, 3, LINE)
    if bottom:
        c.dotted_v(cx, 13, 17, LINE)
    c.dotted_h(13, 17, cy, LINE)
    c.rect(4, 4, 12, 12, WHITE)
    c.frame(4, 4, 12, 12, BOX)
    c.rect(6, cy, 10, cy, SIGN)
    if sign == "+":
        c.rect(cx, 6, cx, 10, SIGN)
    return c


def folder(open_):
    c = Canvas(18, 18)
    edge, body, light, back = rgb("#b7862a"), rgb("#f6cf5f"), rgb("#fde9a6"), rgb("#e2b443")
    c.rect(1, 3, 6, 4, edge)           # tab
    c.rect(2, 4, 5, 4, light)
    c.rect(1, 4, 15, 14, edge)
    c.rect(2, 5, 14, 13, back if open_ else body)
    c.rect(2, 5, 14, 5, light)
    if open_:
        flap = polygon([(3.0, 8.0), (17.5, 8.0), (14.5, 15.0), (0.5, 15.0)])
        c.shape(flap, edge)
        c.shape(polygon([(4.0, 9.0), (16.0, 9.0), (13.8, 14.0), (2.0, 14.0)]), body)
        c.rect(4, 9, 15, 9, light)
    return c


def page():
    c = Canvas(18, 18)
    edge, paper, fold, text = rgb("#7a8ca5"), WHITE, rgb("#dfe6ef"), rgb("#9fb3cc")
    c.rect(3, 1, 14, 16, edge)
    c.rect(4, 2, 13, 15, paper)
    for i in range(4):                  # folded corner, top right
        c.rect(14 - 3 + i, 1 + i, 14, 1 + i, None if i < 3 else edge)
    c.rect(10, 2, 10, 5, edge)
    c.rect(10, 5, 13, 5, edge)
    c.rect(11, 2, 12, 4, fold)
    c.set(11, 2, edge); c.set(12, 3, edge)
    for y in (7, 9, 11, 13):
        c.rect(6, y, 11 if y != 13 else 9, y, text)
    return c


def base():
    """A small database drum: the model at the root of the tree."""
    c = Canvas(19, 18)
    edge, side, top, shine = rgb("#22518f"), rgb("#3f7fcf"), rgb("#8fbcf0"), rgb("#6ea4e6")
    c.shape(ellipse(9.5, 14.0, 7.5, 2.8), edge)
    c.shape(lambda x, y: 2.0 <= x <= 17.0 and 4.0 <= y <= 14.0, edge)
    c.shape(ellipse(9.5, 4.0, 7.5, 2.8), edge)
    c.shape(ellipse(9.5, 13.8, 6.5, 2.0), side)
    c.shape(lambda x, y: 3.0 <= x <= 16.0 and 4.0 <= y <= 13.8, side)
    c.shape(lambda x, y: 4.0 <= x <= 5.5 and 6.0 <= y <= 14.0, shine)
    c.shape(ellipse(9.5, 4.0, 6.5, 2.0), top)
    for y in (8.8,):                    # a band between the discs
        c.shape(lambda x, yy, y=y: 3.0 <= x <= 16.0 and
                abs(yy - (y + 1.6 * math.sqrt(max(0.0, 1 - ((x - 9.5) / 6.5) ** 2)))) < 0.5,
                edge)
    return c


def more():
    """Three dots: content cut off."""
    c = Canvas(41, 11)
    for cx in (10.5, 20.5, 30.5):
        c.shape(disc(cx, 5.5, 2.6), rgb("#4a4a4a"))
    return c


def search():
    """A magnifier and a striped bar: a search is running."""
    c = Canvas(90, 20)
    rim, glass, handle = rgb("#3a5f8f"), rgb("#dcebfb"), rgb("#5a4630")
    c.shape(segment(12.0, 13.0, 16.0, 17.0, 2.8), handle)
    c.shape(disc(8.5, 9.0, 6.0), rim)
    c.shape(disc(8.5, 9.0, 4.3), glass)
    c.shape(disc(7.0, 7.5, 1.2), WHITE)
    bar = rounded_rect(22.0, 5.0, 88.0, 15.0, 4.0)
    inner = rounded_rect(23.0, 6.0, 87.0, 14.0, 3.0)
    light, dark = rgb("#cfe2f7"), rgb("#8db8ea")
    c.shape(bar, rim)
    c.shape(lambda x, y: inner(x, y) and int((x + y) // 5) % 2 == 0, dark)
    c.shape(lambda x, y: inner(x, y) and int((x + y) // 5) % 2 == 1, light)
    return c


def loading_frames():
    """Eight dots round a circle, the bright one moving clockwise."""
    shades = [rgb(h) for h in ("#333333", "#555555", "#777777", "#999999",
                               "#b3b3b3", "#c8c8c8", "#d9d9d9", "#e6e6e6")]
    frames = []
    for step in range(8):
        c = Canvas(16, 16)
        for k in range(8):
            angle = 2 * math.pi * k / 8 - math.pi / 2
            cx, cy = 8 + 5.4 * math.cos(angle), 8 + 5.4 * math.sin(angle)
            c.shape(disc(cx, cy, 1.45), shades[(step - k) % 8])
        frames.append(c)
    return frames


def supersample(size, paint, n=4):
    """Averages n*n samples per pixel of paint(u, v) -> RGBA, u and v in 0..1."""
    def pixel(x, y):
        acc = [0.0, 0.0, 0.0, 0.0]
        for j in range(n):
            for i in range(n):
                r, g, b, a = paint((x + (i + 0.5) / n) / size, (y + (j + 0.5) / n) / size)
                acc[0] += r * a; acc[1] += g * a; acc[2] += b * a; acc[3] += a
        if acc[3] == 0:
            return (0, 0, 0, 0)
        return tuple(round(v / acc[3]) for v in acc[:3]) + (round(acc[3] / (n * n)),)
    return pixel


def link_marker(u, v):
    """White tile, grey rim, a blue arrow pointing up and right."""
    white, rim, blue = (255, 255, 255), (120, 130, 145), (36, 98, 196)
    if u < 0.06 or v < 0.06 or u > 0.94 or v > 0.94:
        return rim
    if segment(0.25, 0.78, 0.62, 0.41, 0.16)(u, v):
        return blue
    if polygon([(0.78, 0.22), (0.78, 0.62), (0.38, 0.22)])(u, v):
        return blue
    return white


def touch_icon(u, v):
    """Two entities joined by a link on a blue field."""
    top, bottom = (52, 118, 204), (26, 74, 140)
    field = tuple(round(top[i] + (bottom[i] - top[i]) * v) for i in range(3))
    paper, header, row, link = (255, 255, 255), (247, 196, 72), (196, 208, 224), (255, 255, 255)

    def entity(x0, y0, x1, y1):
        if not rounded_rect(x0, y0, x1, y1, 0.03)(u, v):
            return None
        if v < y0 + 0.085:
            return header
        for k in range(1, 4):
            ry = y0 + 0.085 + k * (y1 - y0 - 0.085) / 4
            if abs(v - ry) < 0.012 and x0 + 0.04 < u < x1 - 0.04:
                return row
        return paper

    for box in ((0.12, 0.16, 0.50, 0.52), (0.50, 0.52, 0.88, 0.86)):
        hit = entity(*box)
        if hit:
            return hit + (255,)
    if segment(0.50, 0.34, 0.69, 0.34, 0.04)(u, v) or segment(0.69, 0.34, 0.69, 0.52, 0.04)(u, v):
        return link + (255,)
    return field + (255,)


def ico_bytes(images):
    """An icon file whose entries are PNG images, given as (size, png bytes)."""
    head = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries, bodies = b"", b""
    for size, png in images:
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(png), offset)
        bodies += png
        offset += len(png)
    return head + entries + bodies


def write(name, data):
    path = os.path.join(OUT, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
    print(f"{name}: {len(data)} bytes")


def main():
    gifs = {
        "empty.gif": Canvas(18, 18),
        "line.gif": tree_joint(right=False),
        "join.gif": tree_joint(),
        "joinbottom.gif": tree_joint(bottom=False),
        "plus.gif": tree_joint(sign="+"),
        "plusbottom.gif": tree_joint(bottom=False, sign="+"),
        "minus.gif": tree_joint(sign="-"),
        "minusbottom.gif": tree_joint(bottom=False, sign="-"),
        "folder.gif": folder(False),
        "folderopen.gif": folder(True),
        "page.gif": page(),
        "base.gif": base(),
        "more.gif": more(),
        "search.gif": search(),
    }
    for name, canvas in gifs.items():
        write("img/" + name, gif_bytes([canvas]))
    write("img/loading.gif", gif_bytes(loading_frames(), delay_cs=10))
    marker = supersample(20, lambda u, v: link_marker(u, v) + (255,))
    write("img/link.jpeg", jpeg_bytes(20, 20, lambda x, y: marker(x, y)[:3]))
    for size in (57, 72, 114):
        name = "apple-touch-icon.png" if size == 57 else f"apple-touch-icon{size}x{size}.png"
        write(name, png_bytes(size, size, supersample(size, touch_icon)))
    write("favicon.ico", ico_bytes([(size, png_bytes(size, size, supersample(size, touch_icon))) for size in (16, 32)]))


if __name__ == "__main__":
    main()
