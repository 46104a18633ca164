#!/usr/bin/python3
"""Draws Zerkane's artwork into this folder (resources/art/).

Run with Debian's interpreter and Pillow (package python3-pil):

    /usr/bin/python3 resources/art/draw.py [--preview DIR]

Pillow draws the pictures and the text; the GIF, BMP, ICO and CUR files are
written by this script itself with struct, so that their exact formats do not
depend on Pillow's writers:

- background.gif   GIF87a, 469 x 379, 32-entry grey palette (LZW coded here)
- shredder.ico     ICO, 32 x 32 and 16 x 16 as 24-bit BMP DIBs with AND masks, 24 x 24
                   and 48 x 48 as 32-bit BMP DIBs (alpha) with AND masks, 256 x 256
                   as PNG (the bytes of shredder-256.png)
- shredder-32.png, shredder-16.png  the same pictures for Linux desktops
- shredder-48.png ... shredder-256.png  the shredder drawn smooth at larger sizes
- hand.cur         CUR, 32 x 32, 4-bit (16 colours) with AND mask, hot spot (12, 1)
- quit_*.bmp       BMP, 24-bit, 30 x 30
- destroy_*.bmp    BMP, 24-bit, 100 x 30
- about_*.bmp      BMP, 24-bit, 100 x 30
- skull.ico        ICO, 32 x 32, 8-bit (256-entry palette) with AND mask

The output is deterministic: running the script twice yields the same bytes.
After writing, every file is read back and its headers and pixels checked.
With --preview DIR, PNG previews (1x and 4x, plus a mock-up of the main
window) are written to DIR for looking at; they are not part of the artwork.

    /usr/bin/python3 resources/art/draw.py --indices DIR

writes nothing here: it writes into DIR what GIFs must decode to, so that a GIF
reader can be checked against them: background.indices for background.gif, and
pattern.gif with pattern.indices, a small picture of 256 colours (the
background is grey, and its long runs leave some of the coder's cases out).
An .indices file holds the line "NAME W H N\n", the N palette entries as R, G,
B bytes, then W * H palette indices, one byte each, row by row from the top.
"""

import math
import os
import struct
import sys

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))

FONT_CANDIDATES = [
    "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
]

FACE = 192  # the silver face of the main window


# ---------------------------------------------------------------------------
# Writers
# ---------------------------------------------------------------------------

def _pad4(n):
    return (n + 3) & ~3


def bmp24_rows(img):
    """Pixel rows of an RGB image as a bottom-up 24-bit DIB (BGR, rows padded to 4)."""
    w, h = img.size
    px = img.load()
    stride = _pad4(w * 3)
    out = bytearray()
    for y in range(h - 1, -1, -1):
        row = bytearray()
        for x in range(w):
            r, g, b = px[x, y][:3]
            row += bytes((b, g, r))
        row += b"\0" * (stride - len(row))
        out += row
    return bytes(out)


def bmp32_rows(img):
    """Pixel rows of an RGBA image as a bottom-up 32-bit DIB (BGRA, not premultiplied)."""
    w, h = img.size
    px = img.load()
    out = bytearray()
    for y in range(h - 1, -1, -1):
        for x in range(w):
            r, g, b, a = px[x, y]
            out += bytes((b, g, r, a))
    return bytes(out)


def indexed_rows(indices, w, h, bpp):
    """Bottom-up rows of palette indices at 8 or 4 bits per pixel, padded to 4."""
    stride = _pad4((w * bpp + 7) // 8)
    out = bytearray()
    for y in range(h - 1, -1, -1):
        line = indices[y * w:(y + 1) * w]
        if bpp == 8:
            row = bytearray(line)
        elif bpp == 4:
            row = bytearray()
            for x in range(0, w, 2):
                hi = line[x]
                lo = line[x + 1] if x + 1 < w else 0
                row.append((hi << 4) | lo)
        else:
            raise ValueError(bpp)
        row += b"\0" * (stride - len(row))
        out += row
    return bytes(out)


def and_mask_rows(opaque, w, h):
    """Bottom-up 1-bit AND mask: bit 1 where the pixel is transparent."""
    stride = _pad4((w + 7) // 8)
    out = bytearray()
    for y in range(h - 1, -1, -1):
        row = bytearray(stride)
        for x in range(w):
            if not opaque[y * w + x]:
                row[x >> 3] |= 0x80 >> (x & 7)
        out += row
    return bytes(out)


def bitmapinfoheader(w, h, bpp, image_size, colours_used=0, ppm=0):
    return struct.pack("<IiiHHIIiiII", 40, w, h, 1, bpp, 0, image_size,
                       ppm, ppm, colours_used, 0)


def write_bmp24(path, img):
    img = img.convert("RGB")
    w, h = img.size
    pixels = bmp24_rows(img)
    ppm = 3780  # 96 dots per inch
    info = bitmapinfoheader(w, h, 24, len(pixels), 0, ppm)
    offset = 14 + len(info)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    with open(path, "wb") as f:
        f.write(header + info + pixels)


def icon_dib(entry):
    """The DIB of one ICO/CUR entry: header (height doubled), palette, XOR, AND."""
    w, h, bpp = entry["w"], entry["h"], entry["bpp"]
    if "png" in entry:  # Vista and later read a PNG stored whole as the entry
        return entry["png"]
    if bpp == 32:
        xor = bmp32_rows(entry["rgba"])
        palette = b""
    elif bpp == 24:
        xor = bmp24_rows(entry["rgb"])
        palette = b""
    else:
        xor = indexed_rows(entry["indices"], w, h, bpp)
        pal = entry["palette"]
        assert len(pal) == 1 << bpp
        palette = b"".join(bytes((b, g, r, 0)) for (r, g, b) in pal)
    mask = and_mask_rows(entry["opaque"], w, h)
    info = bitmapinfoheader(w, h * 2, bpp, len(xor) + len(mask))
    return info + palette + xor + mask


def write_icon_file(path, entries, kind):
    """kind 1 = ICO, 2 = CUR. For CUR each entry carries its hot spot."""
    dibs = [icon_dib(e) for e in entries]
    head = struct.pack("<HHH", 0, kind, len(entries))
    offset = 6 + 16 * len(entries)
    directory = b""
    for e, dib in zip(entries, dibs):
        w, h, bpp = e["w"], e["h"], e["bpp"]
        colours = (1 << bpp) if bpp < 8 else 0
        if kind == 1:
            f1, f2 = 1, bpp  # planes, bit count
        else:
            f1, f2 = e["hotspot"]
        directory += struct.pack("<BBBBHHII", w & 0xFF, h & 0xFF, colours, 0,
                                 f1, f2, len(dib), offset)
        offset += len(dib)
    with open(path, "wb") as f:
        f.write(head + directory + b"".join(dibs))


def lzw_encode(data, min_code_size):
    """GIF variable-length LZW of a sequence of palette indices."""
    clear = 1 << min_code_size
    eoi = clear + 1
    out = bytearray()
    acc = 0
    nbits = 0

    def emit(code, size):
        nonlocal acc, nbits
        acc |= code << nbits
        nbits += size
        while nbits >= 8:
            out.append(acc & 0xFF)
            acc >>= 8
            nbits -= 8

    def reset():
        return {}, eoi + 1, min_code_size + 1

    table, next_code, size = reset()
    emit(clear, size)
    prefix = data[0]
    for k in data[1:]:
        key = (prefix << 8) | k
        code = table.get(key)
        if code is not None:
            prefix = code
            continue
        emit(prefix, size)
        table[key] = next_code
        next_code += 1
        if next_code > (1 << size) and size < 12:
            size += 1
        if next_code >= 4095:
            emit(clear, size)
            table, next_code, size = reset()
        prefix = k
    emit(prefix, size)
    emit(eoi, size)
    if nbits:
        out.append(acc & 0xFF)
    return bytes(out)


def write_gif87a(path, w, h, indices, palette):
    n = len(palette)
    bits = n.bit_length() - 1
    assert 1 << bits == n and 2 <= bits <= 8
    packed = 0x80 | (7 << 4) | (bits - 1)  # global table, 8-bit colour resolution
    out = bytearray(b"GIF87a")
    out += struct.pack("<HHBBB", w, h, packed, 0, 0)
    for (r, g, b) in palette:
        out += bytes((r, g, b))
    out += struct.pack("<BHHHHB", 0x2C, 0, 0, w, h, 0)
    min_code = max(2, bits)
    out.append(min_code)
    data = lzw_encode(bytes(indices), min_code)
    for i in range(0, len(data), 255):
        chunk = data[i:i + 255]
        out.append(len(chunk))
        out += chunk
    out.append(0)
    out.append(0x3B)
    with open(path, "wb") as f:
        f.write(out)


# ---------------------------------------------------------------------------
# Drawing helpers
# ---------------------------------------------------------------------------

def grey(v):
    return (v, v, v)


def rounded_rect_distance(px, py, w, h, r):
    """Distance of point (px, py) inside the w x h rectangle with corner radius r
    from its outline (negative outside)."""
    cx = min(max(px, r), w - r)
    cy = min(max(py, r), h - r)
    dx, dy = px - cx, py - cy
    if (dx != 0 or dy != 0) and (px < r or px > w - r) and (py < r or py > h - r):
        return r - math.hypot(dx, dy)
    return min(px, w - px, py, h - py)


def bevel_image(w, h, radius, profile, ground, sub=4, corner_only=True):
    """An RGB image of a rounded rectangle filling w x h, each pixel coloured by
    profile(distance from the outline); outside the rounded corners, ground.
    Pixels near the corners are supersampled sub x sub for smooth edges."""
    img = Image.new("RGB", (w, h))
    px = img.load()
    margin = radius + 2
    for y in range(h):
        for x in range(w):
            near_corner = ((x < margin or x >= w - margin) and
                           (y < margin or y >= h - margin))
            if near_corner or not corner_only:
                acc = 0.0
                for sy in range(sub):
                    for sx in range(sub):
                        d = rounded_rect_distance(x + (sx + 0.5) / sub,
                                                  y + (sy + 0.5) / sub, w, h, radius)
                        acc += ground if d < 0 else profile(d)
                v = acc / (sub * sub)
            else:
                v = profile(rounded_rect_distance(x + 0.5, y + 0.5, w, h, radius))
            v = int(round(v))
            px[x, y] = (v, v, v)
    return img


def lerp(a, b, t):
    return a + (b - a) * t


def piecewise(points):
    """Piecewise-linear function through (x, y) points, constant beyond the ends."""
    def f(x):
        if x <= points[0][0]:
            return points[0][1]
        for (x0, y0), (x1, y1) in zip(points, points[1:]):
            if x <= x1:
                return lerp(y0, y1, (x - x0) / (x1 - x0))
        return points[-1][1]
    return f


def load_font(size):
    for path in FONT_CANDIDATES:
        if os.path.exists(path):
            return ImageFont.truetype(path, size)
    raise SystemExit("no bold sans font found; install fonts-liberation or fonts-dejavu-core")


# ---------------------------------------------------------------------------
# 1. Window background
# ---------------------------------------------------------------------------

BG_W, BG_H = 469, 379
BG_EDGE = 12
BG_RADIUS = 14

# grey level against the distance from the window's outline, in pixels:
# near black outside, shading softly inwards to a light ridge before the face.
BG_PROFILE = piecewise([
    (0.0, 32), (1.5, 32), (3.0, 44), (5.0, 78), (7.0, 128),
    (8.5, 170), (9.8, 204), (10.6, 212), (11.3, 204), (12.0, FACE),
])


def draw_background():
    img = bevel_image(BG_W, BG_H, BG_RADIUS, BG_PROFILE, 32)
    levels = sorted(set(v for (v, _, _) in img.getdata()))
    # 32 grey entries: the levels used, merged down to 32 if there are more.
    palette = choose_grey_palette(levels, 32, keep=(32, FACE))
    lut = {v: min(range(len(palette)), key=lambda i: abs(palette[i] - v)) for v in levels}
    indices = [lut[v] for (v, _, _) in img.getdata()]
    return indices, [grey(v) for v in palette]


def choose_grey_palette(levels, n, keep):
    levels = sorted(set(levels) | set(keep))
    # merge the closest neighbours until n remain, never merging a kept level away
    while len(levels) > n:
        best = None
        for i in range(len(levels) - 1):
            gap = levels[i + 1] - levels[i]
            if levels[i] in keep and levels[i + 1] in keep:
                continue
            if best is None or gap < best[0]:
                best = (gap, i)
        _, i = best
        a, b = levels[i], levels[i + 1]
        merged = a if a in keep else b if b in keep else (a + b) // 2
        levels[i:i + 2] = [merged]
    # pad with unused greys if there are fewer (keeps the table at 32 entries)
    v = 0
    while len(levels) < n:
        if v not in levels:
            levels.append(v)
        v += 8
    return sorted(levels)


# ---------------------------------------------------------------------------
# 4-6. Command buttons
# ---------------------------------------------------------------------------

def supersampled(w, h, scale, ground, paint):
    big = Image.new("RGB", (w * scale, h * scale), ground)
    paint(ImageDraw.Draw(big), scale)
    return big.resize((w, h), Image.BOX)


def draw_quit(hover):
    W = H = 30
    face = 83 if hover else 107
    if hover:
        edge = piecewise([(0, 208), (1, 208), (1.01, 150), (2, 150), (2.01, face)])
    else:
        edge = piecewise([(0, 40), (1, 40), (1.01, face)])
    img = Image.new("RGB", (W, H))
    px = img.load()
    for y in range(H):
        for x in range(W):
            d = min(x, y, W - 1 - x, H - 1 - y)
            v = int(round(edge(d + 0.5)))
            px[x, y] = grey(v)
    # the X, anti-aliased against the face
    ink = 255 if hover else FACE
    scale = 8
    big = img.resize((W * scale, H * scale), Image.NEAREST)
    d = ImageDraw.Draw(big)
    a, b = 6.5, 23.5  # stroke end points (pixel units)
    half = 2.1       # half the stroke width
    for (x0, y0, x1, y1) in ((a, a, b, b), (b, a, a, b)):
        dx, dy = x1 - x0, y1 - y0
        L = math.hypot(dx, dy)
        nx, ny = -dy / L * half, dx / L * half
        poly = [(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)]
        d.polygon([(u * scale, v * scale) for (u, v) in poly], fill=grey(ink))
    small = big.resize((W, H), Image.BOX)
    # keep the frame crisp: only the inner area takes the down-sampled X
    out = img.copy()
    out.paste(small.crop((3, 3, W - 3, H - 3)), (3, 3))
    return out


BTN_W, BTN_H = 100, 30
BTN_RADIUS = 8


def draw_text_button(text, hover):
    face = 83 if hover else 107
    if hover:
        # soft light edge: light grey outside, fading into the darker face
        profile = piecewise([(0, 212), (1.0, 200), (2.0, 150), (3.0, 108), (4.0, face)])
    else:
        # dark bevelled edge: near black outside, shading into the face
        profile = piecewise([(0, 36), (1.0, 44), (2.0, 66), (3.0, 88), (4.0, face)])
    img = bevel_image(BTN_W, BTN_H, BTN_RADIUS, profile, FACE, corner_only=True)
    draw = ImageDraw.Draw(img)
    font = load_font(15)
    ink = grey(255 if hover else FACE)
    # centre horizontally on the ink, vertically on the capital letters
    l, t, r, b = draw.textbbox((0, 0), text, font=font, anchor="ls")
    cap_top = draw.textbbox((0, 0), "H", font=font, anchor="ls")[1]  # negative
    x = (BTN_W - (r - l)) // 2 - l
    baseline = (BTN_H + (-cap_top)) // 2
    if not hover:
        draw.text((x + 1, baseline + 1), text, font=font, fill=grey(60), anchor="ls")
    draw.text((x, baseline), text, font=font, fill=ink, anchor="ls")
    return img


# ---------------------------------------------------------------------------
# 2. Shredder icon (24-bit with mask)
# ---------------------------------------------------------------------------

def draw_shredder32():
    img = Image.new("RGBA", (32, 32), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    K = (16, 16, 16, 255)
    # the shredder head: a lighter top surface with the slot, a dark front
    d.rectangle((2, 10, 29, 21), fill=(68, 68, 68, 255), outline=K)
    d.rectangle((3, 11, 28, 14), fill=(112, 112, 112, 255))   # top surface
    d.line((3, 11, 28, 11), fill=(150, 150, 150, 255))        # its lit back edge
    d.line((3, 15, 28, 15), fill=(40, 40, 40, 255))           # edge to the front
    d.rectangle((6, 13, 25, 13), fill=(8, 8, 8, 255))         # the slot
    d.line((3, 20, 28, 20), fill=(48, 48, 48, 255))           # shaded bottom of the front
    d.point((25, 18), fill=(70, 230, 70, 255))                # power light
    d.point((26, 18), fill=(30, 140, 30, 255))
    d.line((5, 18, 10, 18), fill=(96, 96, 96, 255))           # a switch
    # the white sheet, going down into the slot
    d.rectangle((9, 1, 22, 13), fill=(255, 255, 255, 255), outline=(90, 90, 90, 255))
    d.line((9, 13, 22, 13), fill=(200, 200, 200, 255))        # where it meets the slot
    for y, x1 in ((3, 20), (5, 18), (7, 20), (9, 16)):
        d.line((11, y, x1, y), fill=(150, 150, 150, 255))
    # the base: a bin with slots showing the shredded strips inside
    d.polygon([(4, 22), (27, 22), (26, 30), (5, 30)], fill=(92, 92, 92, 255), outline=K)
    d.line((5, 23, 26, 23), fill=(128, 128, 128, 255))
    for x in range(8, 24, 3):
        d.line((x, 25, x, 28), fill=(36, 36, 36, 255))
        d.line((x + 1, 25, x + 1, 28), fill=(230, 230, 230, 255))
    return img


def draw_shredder_large(size):
    """The 32-pixel shredder's shapes drawn smooth at a desktop size (24, 48 to 256)."""
    ss = 4
    s = size * ss / 32.0
    img = Image.new("RGBA", (size * ss, size * ss), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    edge = max(1, round(s * 0.9))

    def box(x0, y0, x1, y1):  # cells of the 32 grid, both ends included
        return (x0 * s, y0 * s, (x1 + 1) * s - 1, (y1 + 1) * s - 1)

    def cells(x0, y0, x1, y1, fill):
        d.rectangle(box(x0, y0, x1, y1), fill=fill)

    K = (16, 16, 16, 255)
    r = s * 1.2  # slightly rounded corners: more of them shows at larger sizes
    d.rounded_rectangle(box(2, 10, 29, 21), radius=r, fill=K)
    d.rounded_rectangle(box(3, 11, 28, 20), radius=r * 0.7, fill=(68, 68, 68, 255))
    cells(3, 11, 28, 14, (112, 112, 112, 255))
    cells(3, 11, 28, 11, (150, 150, 150, 255))
    cells(3, 15, 28, 15, (40, 40, 40, 255))
    cells(6, 13, 25, 13, (8, 8, 8, 255))
    cells(3, 20, 28, 20, (48, 48, 48, 255))
    d.ellipse(box(25, 18, 26, 19), fill=(70, 230, 70, 255), outline=(30, 140, 30, 255), width=edge)
    d.rounded_rectangle(box(5, 18, 10, 18), radius=s / 2, fill=(96, 96, 96, 255))
    # the sheet going into the slot, its lines of text
    d.rectangle(box(9, 1, 22, 13), fill=(90, 90, 90, 255))
    d.rectangle((9 * s + edge, 1 * s + edge, 23 * s - 1 - edge, 14 * s - 1), fill=(255, 255, 255, 255))
    cells(9, 13, 22, 13, (200, 200, 200, 255))
    for y, x1 in ((3, 20), (5, 18), (7, 20), (9, 16)):
        d.rectangle((11 * s, (y + 0.25) * s, (x1 + 1) * s, (y + 0.75) * s), fill=(150, 150, 150, 255))
    # the bin and the strips behind its slots
    d.polygon([(4 * s, 22 * s), (28 * s - 1, 22 * s), (27 * s - 1, 31 * s - 1), (5 * s, 31 * s - 1)], fill=K)
    d.polygon([(4 * s + edge * 1.2, 22 * s + edge), (28 * s - 1 - edge * 1.2, 22 * s + edge),
               (27 * s - 1 - edge * 1.2, 31 * s - 1 - edge), (5 * s + edge * 1.2, 31 * s - 1 - edge)],
              fill=(92, 92, 92, 255))
    cells(5, 23, 26, 23, (128, 128, 128, 255))
    for x in range(8, 24, 3):
        d.rectangle(box(x, 25, x, 28), fill=(36, 36, 36, 255))
        d.rectangle(box(x + 1, 25, x + 1, 28), fill=(230, 230, 230, 255))
    return img.resize((size, size), Image.LANCZOS)


def draw_shredder16():
    img = Image.new("RGBA", (16, 16), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    K = (16, 16, 16, 255)
    d.polygon([(2, 10), (13, 10), (12, 15), (3, 15)], fill=(92, 92, 92, 255), outline=K)
    for x in (5, 8, 11):
        d.line((x - 1, 11, x - 1, 13), fill=(36, 36, 36, 255))
        d.line((x, 11, x, 13), fill=(230, 230, 230, 255))
    d.rectangle((1, 5, 14, 10), fill=(68, 68, 68, 255), outline=K)
    d.rectangle((2, 6, 13, 7), fill=(112, 112, 112, 255))
    d.line((3, 7, 12, 7), fill=(8, 8, 8, 255))                # the slot
    d.point((12, 9), fill=(70, 230, 70, 255))
    d.rectangle((4, 0, 11, 7), fill=(255, 255, 255, 255), outline=(90, 90, 90, 255))
    d.line((4, 7, 11, 7), fill=(200, 200, 200, 255))
    d.line((6, 2, 9, 2), fill=(150, 150, 150, 255))
    d.line((6, 4, 8, 4), fill=(150, 150, 150, 255))
    return img


# ---------------------------------------------------------------------------
# 3. Hand cursor (4-bit with mask, hot spot at the fingertip)
# ---------------------------------------------------------------------------

HAND_PALETTE = [
    (0, 0, 0),        # 0 K black (also the XOR colour of transparent pixels)
    (255, 255, 255),  # 1 W white
    (192, 192, 192),  # 2 g light grey shading
    (0, 0, 160),      # 3 b dark blue
    (40, 90, 230),    # 4 B blue
    (120, 160, 255),  # 5 l light blue
    (128, 128, 128),  # 6 unused
] + [(0, 0, 0)] * 9

HAND_ART = """
................................
...........KKK..................
..........KWWWK.................
..........KWWgK.................
..........KWWgK.................
..........KWWgK.................
..........KWWgK.................
..........KWWgKKK...............
..........KWWgKWWKKK............
..........KWWgKWgKWWKKK.........
..........KWWgKWgKWgKWWK........
.....KKK..KWWgKWgKWgKWgK........
....KWWWK.KWWWWWgKWgKWgK........
....KWWWWKKWWWWWWWWWWWgK........
.....KWWWWKWWWWWWWWWWWgK........
.....KWWWWWWWWWWWWWWWWgK........
......KWWWWWWWWWWWWWWWgK........
......KWWWWWWWWWWWWWWWgK........
.......KWWWWWWWWWWWWWWgK........
........KWWWWWWWWWWWWgK.........
.........KWWWWWWWWWWWgK.........
..........KWWWWWWWWWWK..........
..........KKKKKKKKKKKKK.........
..........KlBBBBBBBBBbK.........
..........KlBBBBBBBBBbK.........
..........KlBBBBBBBBBbK.........
..........KbbbbbbbbbbbK.........
..........KKKKKKKKKKKKK.........
................................
................................
................................
................................
"""

HAND_KEYS = {"K": 0, "W": 1, "g": 2, "b": 3, "B": 4, "l": 5}
HAND_HOTSPOT = (12, 1)


def parse_art(art, keys, size):
    rows = [r for r in art.strip("\n").split("\n")]
    assert len(rows) == size, len(rows)
    indices, opaque = [], []
    for r in rows:
        assert len(r) == size, (len(r), r)
        for c in r:
            if c == ".":
                indices.append(0)
                opaque.append(False)
            else:
                indices.append(keys[c])
                opaque.append(True)
    return indices, opaque


# ---------------------------------------------------------------------------
# 7. Skull and crossbones (8-bit with mask)
# ---------------------------------------------------------------------------

SKULL_COLOURS = {
    "K": (0, 0, 0),
    "W": (255, 255, 255),
    "l": (212, 212, 212),   # light grey
    "d": (112, 112, 112),   # dark grey shading
    "s": (160, 160, 160),   # mid grey, soft shading
}


def coverage_mask(w, h, inside, sub=4):
    """Pixels whose area is at least half inside the shape."""
    m = []
    for y in range(h):
        for x in range(w):
            n = 0
            for sy in range(sub):
                for sx in range(sub):
                    if inside(x + (sx + 0.5) / sub, y + (sy + 0.5) / sub):
                        n += 1
            m.append(n * 2 >= sub * sub)
    return m


def dilate(mask, w, h):
    out = list(mask)
    for y in range(h):
        for x in range(w):
            if mask[y * w + x]:
                continue
            for dy in (-1, 0, 1):
                for dx in (-1, 0, 1):
                    xx, yy = x + dx, y + dy
                    if 0 <= xx < w and 0 <= yy < h and mask[yy * w + xx]:
                        out[y * w + x] = True
    return out


def seg_dist(px, py, ax, ay, bx, by):
    vx, vy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy)))
    return math.hypot(px - (ax + t * vx), py - (ay + t * vy))


def bone_shape(ax, ay, bx, by, half=1.25, knob=1.7, spread=1.9):
    L = math.hypot(bx - ax, by - ay)
    ux, uy = (bx - ax) / L, (by - ay) / L
    nx, ny = -uy, ux
    knobs = []
    for (ex, ey, s) in ((ax, ay, -1), (bx, by, 1)):
        cx, cy = ex + ux * s * 0.6, ey + uy * s * 0.6
        knobs.append((cx + nx * spread, cy + ny * spread))
        knobs.append((cx - nx * spread, cy - ny * spread))

    def inside(x, y):
        if seg_dist(x, y, ax, ay, bx, by) <= half:
            return True
        return any(math.hypot(x - kx, y - ky) <= knob for (kx, ky) in knobs)
    return inside


# The skull (K black, W white, l light grey, s mid grey, d dark grey shading;
# "." lets the bones or the transparent ground show). Symmetric about x = 16,
# but for the shading, lit from the upper left.
SKULL_ART = """
................................
................................
............KKKKKKKK............
..........KKWWWWWWWWKK..........
.........KWWWWWWWWWWWlK.........
........KWWWWWWWWWWWWllK........
.......KWWWWWWWWWWWWWWllK.......
......KWWWWWWWWWWWWWWWWllK......
......KWWWWWWWWWWWWWWWlllK......
......KWWWKKKWWWWWWKKKlldK......
......KWWKKKKKWWWWKKKKKldK......
......KWWKKKKKWWWWKKKKKldK......
......KWWKKKKKWWWWKKKKKldK......
......KWWWKKKWWWWWWKKKlldK......
.......KWWssWWWKKWWWssldK.......
........KWWWWWKKKKWWWldK........
.........KWWWWWKKWWWldK.........
..........KWWWWWWWWldK..........
..........KWKKKKKKKKdK..........
..........KWKWKWWKlKdK..........
..........KWKWKWWKlKdK..........
..........KWKKKKKKKKdK..........
..........KWWWWWWWlldK..........
...........KWWWWWlldK...........
............KKKKKKKK............
................................
................................
................................
................................
................................
................................
................................
"""


def draw_skull():
    S = 32
    canvas = ["."] * (S * S)

    def paint_layer(fill_mask, colour_of):
        ring = dilate(fill_mask, S, S)
        for i in range(S * S):
            if ring[i] and not fill_mask[i]:
                canvas[i] = "K"
        for i in range(S * S):
            if fill_mask[i]:
                canvas[i] = colour_of(i % S, i // S)

    # two crossed bones behind the skull
    for (ax, ay, bx, by) in ((4.5, 27.5, 27.5, 4.5), (4.5, 4.5, 27.5, 27.5)):
        inside = bone_shape(ax, ay, bx, by)
        m = coverage_mask(S, S, inside)
        ux, uy = (bx - ax), (by - ay)
        L = math.hypot(ux, uy)
        nx, ny = -uy / L, ux / L
        if ny < 0:
            nx, ny = -nx, -ny  # normal pointing down: the shaded side

        def colour(x, y, inside=inside, nx=nx, ny=ny):
            # shade pixels whose neighbour on the lower side leaves the bone
            if not inside(x + 0.5 + nx * 1.2, y + 0.5 + ny * 1.2):
                return "l"
            return "W"
        paint_layer(m, colour)

    # the skull, drawn pixel by pixel over the bones
    rows = SKULL_ART.strip("\n").split("\n")
    assert len(rows) == S and all(len(r) == S for r in rows)
    for y, r in enumerate(rows):
        for x, c in enumerate(r):
            if c != ".":
                canvas[y * S + x] = c
    return "\n".join("".join(canvas[y * S:(y + 1) * S]) for y in range(S))


def skull_palette_and_indices(art):
    keys = list(SKULL_COLOURS)
    palette = [SKULL_COLOURS[k] for k in keys]
    # fill the 256-entry table with a grey ramp (unused, but a proper palette)
    while len(palette) < 256:
        v = len(palette)
        palette.append((v, v, v))
    lookup = {k: i for i, k in enumerate(keys)}
    indices, opaque = parse_art(art, lookup, 32)
    return palette, indices, opaque


# ---------------------------------------------------------------------------
# Read-back checks
# ---------------------------------------------------------------------------

def check_bmp(path, w, h):
    data = open(path, "rb").read()
    sig, size, _, _, off = struct.unpack_from("<2sIHHI", data, 0)
    hs, bw, bh, planes, bpp, comp, isz = struct.unpack_from("<IiiHHII", data, 14)
    assert sig == b"BM" and size == len(data), path
    assert (hs, bw, bh, planes, bpp, comp) == (40, w, h, 1, 24, 0), path
    assert off == 54 and isz == _pad4(w * 3) * h and len(data) == off + isz, path
    im = Image.open(path)
    assert im.size == (w, h) and im.mode == "RGB", path
    return im


def check_icon(path, kind, expect):
    """expect: list of (w, h, bpp, hotspot or None) per entry; a 256 x 256 entry is a PNG."""
    data = open(path, "rb").read()
    reserved, typ, count = struct.unpack_from("<HHH", data, 0)
    assert (reserved, typ, count) == (0, kind, len(expect)), path
    for i, (w, h, bpp, hot) in enumerate(expect):
        bw, bh, colours, res, f1, f2, nbytes, off = struct.unpack_from("<BBBBHHII", data, 6 + 16 * i)
        assert (bw, bh, res) == (w & 0xFF, h & 0xFF, 0), path
        if w == 256:
            assert kind == 1 and (colours, f1, f2) == (0, 1, bpp), path
            assert data[off:off + 8] == b"\x89PNG\r\n\x1a\n", path
            assert off + nbytes <= len(data), path
            continue
        assert colours == ((1 << bpp) if bpp < 8 else 0), path
        if kind == 1:
            assert (f1, f2) == (1, bpp), path
        else:
            assert (f1, f2) == hot, path
        hs, dw, dh, planes, dbpp, comp = struct.unpack_from("<IiiHHI", data, off)
        assert (hs, dw, dh, planes, dbpp, comp) == (40, w, 2 * h, 1, bpp, 0), path
        pal = (1 << bpp) * 4 if bpp <= 8 else 0
        xor = _pad4((w * bpp + 7) // 8) * h
        mask = _pad4((w + 7) // 8) * h
        assert nbytes == 40 + pal + xor + mask, path
        assert off + nbytes <= len(data), path
    assert data[:4] == struct.pack("<HH", 0, kind)


def check_gif(path, w, h, indices, palette):
    data = open(path, "rb").read()
    assert data[:6] == b"GIF87a", path
    sw, sh, packed = struct.unpack_from("<HHB", data, 6)
    assert (sw, sh) == (w, h), path
    assert packed & 0x80 and 2 << (packed & 7) == 32, path
    table = data[13:13 + 96]
    for i in range(32):
        r, g, b = table[3 * i:3 * i + 3]
        assert r == g == b, "palette entry %d is not grey" % i
    assert data[-1] == 0x3B
    im = Image.open(path)
    assert im.size == (w, h) and im.mode == "P", path
    assert list(im.getdata()) == list(indices), "GIF decodes to other pixels"


def check_icon_pixels(path, w, h, colour_at, opaque):
    """Pillow's ICO reader must see the same colours and the same mask."""
    got = Image.open(path).ico.getimage((w, h)).convert("RGBA")
    want = [colour_at(i) + (255,) if opaque[i] else (0, 0, 0, 0) for i in range(w * h)]
    assert list(got.getdata()) == want, "%s %dx%d decodes to other pixels" % (path, w, h)


def read_and_mask(path, entry=0):
    """The AND mask of one entry, read back from the file: True where opaque."""
    data = open(path, "rb").read()
    w, h, _, _, _, _, _, off = struct.unpack_from("<BBBBHHII", data, 6 + 16 * entry)
    w, h = w or 256, h or 256
    _, _, _, _, bpp, _, _, _, _, used, _ = struct.unpack_from("<IiiHHIIiiII", data, off)
    pal = (used or (1 << bpp)) * 4 if bpp <= 8 else 0
    start = off + 40 + pal + _pad4((w * bpp + 7) // 8) * h
    stride = _pad4((w + 7) // 8)
    opaque = [None] * (w * h)
    for row in range(h):
        y = h - 1 - row
        line = data[start + row * stride:start + (row + 1) * stride]
        for x in range(w):
            opaque[y * w + x] = not (line[x >> 3] & (0x80 >> (x & 7)))
    return opaque


# ---------------------------------------------------------------------------
# Previews
# ---------------------------------------------------------------------------

def rgba_from_entry(w, h, colour_at, opaque):
    im = Image.new("RGBA", (w, h))
    px = im.load()
    for y in range(h):
        for x in range(w):
            i = y * w + x
            px[x, y] = colour_at(i) + (255,) if opaque[i] else (0, 0, 0, 0)
    return im


def on_ground(im, ground):
    base = Image.new("RGBA", im.size, ground + (255,))
    return Image.alpha_composite(base, im.convert("RGBA")).convert("RGB")


def write_previews(outdir, pics):
    os.makedirs(outdir, exist_ok=True)
    for name, im in pics.items():
        im.save(os.path.join(outdir, name + ".png"))
        big = im.resize((im.width * 4, im.height * 4), Image.NEAREST)
        big.save(os.path.join(outdir, name + "_4x.png"))


# ---------------------------------------------------------------------------

def write_index_dump(path, name, w, h, indices, palette):
    assert len(indices) == w * h
    with open(path, "wb") as f:
        f.write(b"%s %d %d %d\n" % (name.encode(), w, h, len(palette)))
        f.write(bytes(c for rgb in palette for c in rgb))
        f.write(bytes(indices))


def pattern_picture():
    """157 x 123, 256 colours told apart in each channel: rows of repeated pairs and
    triples (strings whose first and last indices differ), and rows of scattered
    indices that fill the code table and make the coder start it afresh."""
    w, h = 157, 123
    palette = [(i, (i * 37 + 11) & 255, 255 - i) for i in range(256)]
    indices = []
    for y in range(h):
        for x in range(w):
            if y % 3 == 0:
                indices.append((y * 7 + (x % 2) * 101) & 255)
            elif y % 3 == 1:
                indices.append((y * 5 + (x % 3) * 53) & 255)
            else:
                indices.append((x * x * 31 + y * 17 + (x * y >> 2)) & 255)
    return w, h, indices, palette


def write_indices(outdir):
    os.makedirs(outdir, exist_ok=True)
    indices, palette = draw_background()
    write_index_dump(os.path.join(outdir, "background.indices"), "background", BG_W, BG_H,
                     indices, palette)
    w, h, indices, palette = pattern_picture()
    gif = os.path.join(outdir, "pattern.gif")
    write_gif87a(gif, w, h, indices, palette)
    im = Image.open(gif)
    assert im.size == (w, h) and im.mode == "P", gif
    assert list(im.getdata()) == indices, "pattern.gif decodes to other pixels"
    assert im.getpalette()[:768] == [c for rgb in palette for c in rgb], "pattern.gif palette"
    write_index_dump(os.path.join(outdir, "pattern.indices"), "pattern", w, h, indices, palette)


def main(argv):
    if len(argv) == 2 and argv[0] == "--indices":
        write_indices(argv[1])
        return
    preview = None
    if len(argv) >= 2 and argv[0] == "--preview":
        preview = argv[1]
    out = lambda name: os.path.join(HERE, name)
    pics = {}

    # 1. background
    bg_indices, bg_palette = draw_background()
    write_gif87a(out("background.gif"), BG_W, BG_H, bg_indices, bg_palette)
    check_gif(out("background.gif"), BG_W, BG_H, bg_indices, bg_palette)
    bg = Image.open(out("background.gif")).convert("RGB")
    pics["background"] = bg

    # 4-6. buttons
    buttons = {
        "quit_rest.bmp": draw_quit(False),
        "quit_hover.bmp": draw_quit(True),
        "destroy_rest.bmp": draw_text_button("Détruire", False),
        "destroy_hover.bmp": draw_text_button("Détruire", True),
        "about_rest.bmp": draw_text_button("A lire", False),
        "about_hover.bmp": draw_text_button("A lire", True),
    }
    for name, im in buttons.items():
        write_bmp24(out(name), im)
        back = check_bmp(out(name), *im.size)
        assert list(back.getdata()) == list(im.convert("RGB").getdata()), name
        pics[name[:-4]] = back

    # The larger desktop sizes, smooth.
    large = {}
    for size in (24, 48, 64, 128, 256):
        im = draw_shredder_large(size)
        assert im.size == (size, size) and im.mode == "RGBA"
        alpha = [a for (_, _, _, a) in im.getdata()]
        assert alpha[0] == 0 and max(alpha) == 255, "transparent ground, opaque shredder"
        if size >= 48:
            im.save(out("shredder-%d.png" % size), optimize=False)
        pics["shredder%d_white" % size] = on_ground(im, (255, 255, 255))
        # In the icon's DIBs a fully transparent pixel keeps no colour.
        im = im.copy()
        im.putdata([c if c[3] else (0, 0, 0, 0) for c in im.getdata()])
        large[size] = im

    # 2. shredder icon: the window's 32 and 16 first, then the sizes for Explorer.
    entries = []
    for im in (draw_shredder32(), draw_shredder16()):
        w, h = im.size
        opaque = [a >= 128 for (_, _, _, a) in im.getdata()]
        rgb = Image.new("RGB", (w, h))
        rgb.putdata([c[:3] if o else (0, 0, 0) for c, o in zip(im.getdata(), opaque)])
        entries.append({"w": w, "h": h, "bpp": 24, "rgb": rgb, "opaque": opaque})
    for size in (24, 48):
        im = large[size]
        opaque = [a >= 128 for (_, _, _, a) in im.getdata()]
        entries.append({"w": size, "h": size, "bpp": 32, "rgba": im, "opaque": opaque})
    entries.append({"w": 256, "h": 256, "bpp": 32, "png": open(out("shredder-256.png"), "rb").read()})
    write_icon_file(out("shredder.ico"), entries, 1)
    check_icon(out("shredder.ico"), 1, [(32, 32, 24, None), (16, 16, 24, None), (24, 24, 32, None),
                                        (48, 48, 32, None), (256, 256, 32, None)])
    for n, e in enumerate(entries):
        if e["bpp"] == 32:
            got = Image.open(out("shredder.ico")).ico.getimage((e["w"], e["h"])).convert("RGBA")
            want = large[e["w"]]
            assert list(got.getdata()) == list(want.getdata()), "shredder.ico %d decodes" % e["w"]
            if "opaque" in e:
                assert read_and_mask(out("shredder.ico"), n) == e["opaque"]
            continue
        px = list(e["rgb"].getdata())
        check_icon_pixels(out("shredder.ico"), e["w"], e["h"], lambda i, px=px: px[i], e["opaque"])
        assert read_and_mask(out("shredder.ico"), n) == e["opaque"]
        im = rgba_from_entry(e["w"], e["h"], lambda i, px=px: px[i], e["opaque"])
        pics["shredder%d" % e["w"]] = on_ground(im, (FACE,) * 3)
        pics["shredder%d_white" % e["w"]] = on_ground(im, (255, 255, 255))
        # The same pictures for Linux desktops, which look for PNG icons.
        im.save(out("shredder-%d.png" % e["w"]), optimize=False)

    # 3. hand cursor
    indices, opaque = parse_art(HAND_ART, HAND_KEYS, 32)
    assert opaque[HAND_HOTSPOT[1] * 32 + HAND_HOTSPOT[0]], "hot spot must be on the fingertip"
    assert not any(opaque[:32]) and not any(opaque[32:32 + 11]), "fingertip must be the top of the hand"
    write_icon_file(out("hand.cur"), [{"w": 32, "h": 32, "bpp": 4, "indices": indices,
                                       "palette": HAND_PALETTE, "opaque": opaque,
                                       "hotspot": HAND_HOTSPOT}], 2)
    check_icon(out("hand.cur"), 2, [(32, 32, 4, HAND_HOTSPOT)])
    assert list(Image.open(out("hand.cur")).getdata()) == indices, "hand.cur colours"
    assert read_and_mask(out("hand.cur")) == opaque, "hand.cur mask"
    im = rgba_from_entry(32, 32, lambda i: HAND_PALETTE[indices[i]], opaque)
    pics["hand"] = on_ground(im, (64, 64, 64))
    pics["hand_light"] = on_ground(im, (FACE,) * 3)

    # 7. skull icon
    art = draw_skull()
    palette, indices, opaque = skull_palette_and_indices(art)
    write_icon_file(out("skull.ico"), [{"w": 32, "h": 32, "bpp": 8, "indices": indices,
                                        "palette": palette, "opaque": opaque}], 1)
    check_icon(out("skull.ico"), 1, [(32, 32, 8, None)])
    check_icon_pixels(out("skull.ico"), 32, 32, lambda i: palette[indices[i]], opaque)
    assert read_and_mask(out("skull.ico")) == opaque, "skull.ico mask"
    im = rgba_from_entry(32, 32, lambda i: palette[indices[i]], opaque)
    pics["skull"] = on_ground(im, (224, 224, 224))

    if preview:
        mock = bg.copy()
        mock.paste(pics["quit_rest"], (413, 32))
        mock.paste(pics["about_rest"], (40, 32))
        mock.paste(pics["destroy_rest"], (287, 312))
        pics["mock_rest"] = mock
        mock = bg.copy()
        mock.paste(pics["quit_hover"], (413, 32))
        mock.paste(pics["about_hover"], (40, 32))
        mock.paste(pics["destroy_hover"], (287, 312))
        pics["mock_hover"] = mock
        write_previews(preview, pics)
        print(art)
    print("draw.py: wrote and checked", len(buttons) + 4, "files in", HERE)


if __name__ == "__main__":
    main(sys.argv[1:])
