#!/usr/bin/env python3
"""Builds the window font "MenloRegular 16x32.font" from a 16x32 console font.

The source is a PSF font with a Unicode table (Terminus 32x16 from Debian's
console-setup-linux). Every code 0-255 of the windows' character set gets the
glyph the window system expects:

  0-14     quarter-block cells of the lo-res half-size mode: bit (3 - p) of the
           code is 0 when quarter p (0 top-left, 1 top-right, 2 bottom-left,
           3 bottom-right) is ink; 0 is the full block, 3 the upper half
  15-31    line-drawing symbols of the old PC set (blank where the font has none)
  32-126   ASCII
  127      a shaded cell, the mark of a character without a glyph
  128-159  box-drawing characters, 154 the em dash
  18, 19, 128-132, 138-141, 156, 159
           the shapes the dialogs and the catalogue draw with, drawn here
           for their use (see SHAPES)
  160-255  Latin-1, except the slots that the text conversion uses for symbols
           (superscripts, euro, maths signs and so on)

Output: format 2 (one grey byte per pixel) or, with --lzw, format 102 (the same
LZW-compressed, for the loader's test). Usage:

  fontgen.py [--lzw] [--source FONT.psf.gz] OUTPUT
"""

import argparse
import gzip
import struct
import sys

W, H = 16, 32
DEFAULT_SOURCES = [
    "/usr/share/consolefonts/Uni2-Terminus32x16.psf.gz",
    "/usr/share/consolefonts/FullGreek-Terminus32x16.psf.gz",
]

# Symbols the text conversion puts into Latin-1 slots.
SYMBOL_SLOTS = {
    154: 0x2014, 161: 0x2208, 164: 0x20AC, 168: 0x2122, 170: 0x2074, 173: 0x2260,
    176: 0x02DA, 180: 0x2019, 181: 0x03BC, 184: 0x2022, 186: 0x2076, 188: 0x2079,
    189: 0x2020, 191: 0x2026, 197: 0x2264, 198: 0x2265, 208: 0x220F, 215: 0x2075,
    216: 0x2070, 221: 0x2211, 222: 0x222B, 229: 0x2077, 230: 0x2078, 240: 0x03C0,
    253: 0x221A, 254: 0x2206, 255: 0x221E,
}
LOW_SYMBOLS = "\u263c\u25ba\u25c4\u2195\u203c\u00b6\u00a7\u25ac\u21a8\u2191\u2193\u2192\u2190\u221f\u2194\u25b2\u25bc"
BOX = "\u2500\u2502\u250c\u2510\u2514\u2518\u251c\u2524\u252c\u2534\u253c\u2550\u2551\u2554\u2557\u255a" \
      "\u255d\u2560\u2563\u2566\u2569\u256c\u2591\u2592\u2593\u2588\u2584\u258c\u2590\u2580\u25c6\u25cf"
SUPERSCRIPT_DIGITS = {0x2070: "0", 0x2074: "4", 0x2075: "5", 0x2076: "6", 0x2077: "7",
                      0x2078: "8", 0x2079: "9"}


def load_psf(path):
    """Returns {code point: glyph}, a glyph being H rows of W booleans."""
    data = gzip.open(path).read() if path.endswith(".gz") else open(path, "rb").read()
    if data[:4] == b"\x72\xb5\x4a\x86":  # PSF 2
        header, _flags, count, size, height, width = struct.unpack("<6I", data[8:32])
        table = data[header + count * size:]
        entries = []
        pos = 0
        for _ in range(count):
            end = table.index(b"\xff", pos)
            entries.append([ord(c) for c in table[pos:end].split(b"\xfe")[0].decode("utf-8")])
            pos = end + 1
    elif data[:2] == b"\x36\x04":  # PSF 1
        mode, size = data[2], data[3]
        header, count, height, width = 4, (512 if mode & 1 else 256), size, 8
        table = data[header + count * size:]
        entries, pos = [], 0
        for _ in range(count):
            codes = []
            while True:
                (u,) = struct.unpack("<H", table[pos:pos + 2])
                pos += 2
                if u == 0xFFFF:
                    break
                if u == 0xFFFE:
                    while struct.unpack("<H", table[pos:pos + 2])[0] != 0xFFFF:
                        pos += 2
                    continue
                codes.append(u)
            entries.append(codes)
    else:
        raise SystemExit(f"fontgen: {path} is not a PSF font")
    if (width, height) != (W, H):
        raise SystemExit(f"fontgen: {path} has {width}x{height} glyphs, need {W}x{H}")
    row_bytes = (width + 7) // 8
    glyphs = {}
    for i, codes in enumerate(entries):
        raw = data[header + i * size: header + (i + 1) * size]
        glyph = [[bool(raw[y * row_bytes + x // 8] & (0x80 >> (x % 8))) for x in range(W)]
                 for y in range(H)]
        for u in codes:
            glyphs.setdefault(u, glyph)
    return glyphs


def blank():
    return [[False] * W for _ in range(H)]


def ink(g, x0, x1, y0, y1):
    """Sets the pixels x0..x1, y0..y1 (inclusive)."""
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            g[y][x] = True
    return g


def shape(*boxes):
    g = blank()
    for box in boxes:
        ink(g, *box)
    return g


def mirrored(g):
    return [row[::-1] for row in g]


# The dialog frame: the frame display mode draws "k" and "j" (139, 138) as
# the left and right edges, "l" and "m" (140, 141) as the top and bottom
# edges, and leaves the bottom corners blank. Each edge lies on the side of
# its cell that faces the inside of the box, so the edges of neighbouring
# cells meet and close the box without corner glyphs.
FRAME_LEFT = (W - 2, W - 1, 0, H - 1)
FRAME_RIGHT = (0, 1, 0, H - 1)
FRAME_TOP = (0, W - 1, 0, 1)
FRAME_BOTTOM = (0, W - 1, H - 2, H - 1)
# The title bar (159, and 18 and 19 around the title): the frame's top edge
# and a double line through the middle, ending in a bar beside the title.
BAR_LINES = ((12, 13), (18, 19))


def title_mark():
    """18, left of the title; 19 is its mirror image."""
    g = ink(blank(), *FRAME_TOP)
    for y0, y1 in BAR_LINES:
        ink(g, 0, 11, y0, y1)
    return ink(g, 10, 11, 8, 23)


# The catalogue's kind column: a folder or link (130, 131, 131, 132) or a
# volume (129, 131, 131, 132) drawn over four cells; 131 and 132 are the
# body both share, so its top and bottom lines run at the same rows.
BODY_TOP, BODY_BOTTOM = (10, 11), (26, 27)


def body(x0, x1):
    return [(x0, x1, *BODY_TOP), (x0, x1, *BODY_BOTTOM)]


SHAPES = {
    18: title_mark(),
    19: mirrored(title_mark()),
    # The lock marker of a locked entry: a padlock.
    128: shape((6, 9, 4, 4), (5, 10, 5, 5), (4, 5, 6, 13), (10, 11, 6, 13), (2, 13, 14, 27)),
    129: shape((2, 3, 10, 27), *body(2, W - 1), (6, 9, 16, 21)),
    130: shape((2, 3, 6, 27), (2, 9, 6, 7), (8, 9, 6, 11), (8, W - 1, *BODY_TOP),
               (2, W - 1, *BODY_BOTTOM)),
    131: shape(*body(0, W - 1)),
    132: shape(*body(0, 13), (12, 13, BODY_TOP[0], BODY_BOTTOM[1])),
    138: shape(FRAME_RIGHT),
    139: shape(FRAME_LEFT),
    140: shape(FRAME_TOP),
    141: shape(FRAME_BOTTOM),
    # The underline under the catalogue's heading.
    156: shape((0, W - 1, 15, 16)),
    159: shape(FRAME_TOP, *[(0, W - 1, y0, y1) for y0, y1 in BAR_LINES]),
}
# The padlock's keyhole.
for _y in range(18, 24):
    SHAPES[128][_y][7] = SHAPES[128][_y][8] = False


def quarter_cell(code):
    g = blank()
    for p in range(4):
        if code & (1 << (3 - p)) == 0:
            x0, y0 = (p % 2) * (W // 2), (p // 2) * (H // 2)
            for y in range(y0, y0 + H // 2):
                for x in range(x0, x0 + W // 2):
                    g[y][x] = True
    return g


def halved(glyph):
    """The glyph at half size (a pixel is ink when any of its four is)."""
    return [[any(glyph[2 * y + dy][2 * x + dx] for dy in (0, 1) for dx in (0, 1))
             for x in range(W // 2)] for y in range(H // 2)]


def superscript(digit):
    small = halved(digit)
    g = blank()
    for y in range(H // 2):
        for x in range(W // 2):
            g[y + 1][x + W // 4] = small[y][x]
    return g


def stacked(top, bottom):
    """Upper half of one glyph over the lower half of another, both squeezed."""
    g = blank()
    for y in range(H // 2):
        g[y] = [top[2 * y][x] or top[2 * y + 1][x] for x in range(W)]
        g[H // 2 + y] = [bottom[2 * y][x] or bottom[2 * y + 1][x] for x in range(W)]
    return g


def build(sources):
    fonts = [load_psf(p) for p in sources]

    def glyph(u):
        for f in fonts:
            if u in f:
                return f[u]
        return None

    # Stand-ins for symbols the console fonts lack.
    fallback = {0x220F: 0x03A0, 0x2211: 0x03A3, 0x02DA: 0x00B0}

    def symbol(u):
        if u in SUPERSCRIPT_DIGITS:
            return superscript(glyph(ord(SUPERSCRIPT_DIGITS[u])))
        if u == 0x222B and glyph(0x2320) and glyph(0x2321):
            return stacked(glyph(0x2320), glyph(0x2321))
        g = glyph(u) or glyph(fallback.get(u, -1))
        if g is None:
            raise SystemExit(f"fontgen: no glyph for U+{u:04X}")
        return g

    cells = []
    for code in range(256):
        if code in SHAPES:
            g = SHAPES[code]
        elif code <= 14:
            g = quarter_cell(code)
        elif code <= 31:
            g = glyph(ord(LOW_SYMBOLS[code - 15])) or blank()
        elif code <= 126:
            g = glyph(code)
        elif code == 127:
            g = glyph(0x2592)
        elif code in SYMBOL_SLOTS:
            g = symbol(SYMBOL_SLOTS[code])
        elif code <= 159:
            g = glyph(ord(BOX[code - 128])) or blank()
        else:
            g = glyph(code)
        if g is None:
            raise SystemExit(f"fontgen: no glyph for code {code}")
        cells.append(g)
    return bytes(255 if cells[c][y][x] else 0 for c in range(256) for y in range(H) for x in range(W))


def lzw_codes(data):
    """LZW without clear or end code: 256 single-byte entries to start, one new
    entry per code after the first."""
    table = {bytes([b]): b for b in range(256)}
    codes, w = [], b""
    for b in data:
        wc = w + bytes([b])
        if wc in table:
            w = wc
        else:
            codes.append(table[w])
            table[wc] = len(table)
            w = bytes([b])
    if w:
        codes.append(table[w])
    return codes


def pack_codes(codes, width):
    out, acc, bits = bytearray(), 0, 0
    for c in codes:
        acc = (acc << width) | c
        bits += width
        while bits >= 8:
            bits -= 8
            out.append((acc >> bits) & 0xFF)
        acc &= (1 << bits) - 1
    if bits:
        out.append((acc << (8 - bits)) & 0xFF)
    return bytes(out)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("output")
    parser.add_argument("--lzw", action="store_true", help="write format 102 (LZW)")
    parser.add_argument("--source", action="append", help="PSF font(s), first match wins")
    args = parser.parse_args()
    glyphs = build(args.source or DEFAULT_SOURCES)
    fmt, payload = 2, glyphs
    if args.lzw:
        codes = lzw_codes(glyphs)
        width = max(9, (255 + len(codes)).bit_length())
        fmt, payload = 102, bytes([width]) + pack_codes(codes, width)
    header = bytes([16]) + b"qvfn" + bytes([fmt]) + struct.pack(">I", len(glyphs)) + \
        bytes([0, 255, W, H]) + struct.pack(">H", 0)
    with open(args.output, "wb") as f:
        f.write(header + payload)
    print(f"fontgen: wrote {args.output} (format {fmt}, {len(header) + len(payload)} bytes)")


if __name__ == "__main__":
    sys.exit(main())
