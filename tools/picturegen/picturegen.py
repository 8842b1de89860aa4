#!/usr/bin/env python3
"""Makes the program's own 16-pixel pictures: copies the named Tango icons (public domain) and
draws the rest (rhombuses, bullets, ticks, period pictures ...) with plain Python, no libraries.
With a fourth folder it also draws the client's side-bar pictures there.

    tools/picturegen/picturegen.py TANGO_16x16_FOLDER appframe/images/16x16 platform/images \
        [client/images/ExtendedBar]

PNG files keep their alpha; ".bmp" pictures are written as 24-bit BMP on fuchsia (0xFF00FF), the
colour the image lists leave out. Run it again to remake every file the same way."""

import math
import os
import struct
import sys
import zlib

FUCHSIA = (255, 0, 255)
SIZE = 16
SUB = 4  # samples per pixel and axis when drawing


# ---- files -------------------------------------------------------------------------------------

def write_png(path, pixels):
    raw = b"".join(b"\x00" + b"".join(bytes(p) for p in row) for row in pixels)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    ihdr = struct.pack(">IIBBBBB", len(pixels[0]), len(pixels), 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def read_png(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    pos, idat, width, height, kind = 8, b"", 0, 0, 0
    while pos < len(data):
        length, = struct.unpack(">I", data[pos:pos + 4])
        tag = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + length]
        if tag == b"IHDR":
            width, height, depth, kind = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and kind in (2, 6), path
        elif tag == b"IDAT":
            idat += body
        pos += 12 + length
    channels = 4 if kind == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        filt = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if filt == 1:
                line[i] = (line[i] + a) & 0xFF
            elif filt == 2:
                line[i] = (line[i] + b) & 0xFF
            elif filt == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif filt == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        rows.append([tuple(line[x * channels:x * channels + channels]) + ((255,) if channels == 3 else ())
                     for x in range(width)])
        prev = line
    return rows


def write_bmp(path, pixels):
    """24 bits, every pixel blended onto fuchsia; fully transparent pixels are fuchsia."""
    height, width = len(pixels), len(pixels[0])
    stride = (width * 3 + 3) // 4 * 4
    body = b""
    for row in reversed(pixels):
        line = b""
        for r, g, b, a in row:
            if a < 128:
                r, g, b = FUCHSIA
            line += bytes((b, g, r))
        body += line.ljust(stride, b"\x00")
    header = struct.pack("<2sIHHI", b"BM", 54 + len(body), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(body), 0, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + body)


# ---- drawing -----------------------------------------------------------------------------------

def render(shapes, width=SIZE, height=SIZE):
    """shapes: list of (inside(x, y) -> bool, colour(x, y) -> (r, g, b) or (r, g, b, a)), later ones
    on top; a colour with alpha covers that share of its samples."""
    pixels = []
    for py in range(height):
        row = []
        for px in range(width):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SUB):
                for sx in range(SUB):
                    x = px + (sx + 0.5) / SUB
                    y = py + (sy + 0.5) / SUB
                    for inside, colour in reversed(shapes):
                        if inside(x, y):
                            c = colour(x, y)
                            k = c[3] / 255 if len(c) == 4 else 1.0
                            acc[0] += c[0] * k
                            acc[1] += c[1] * k
                            acc[2] += c[2] * k
                            acc[3] += k
                            break
            n = acc[3]
            row.append((round(acc[0] / n), round(acc[1] / n), round(acc[2] / n), round(255 * n / SUB / SUB))
                       if n > 1e-9 else (0, 0, 0, 0))
        pixels.append(row)
    return pixels


def solid(rgb):
    return lambda x, y: rgb


def shade(rgb, cx, cy, r):
    """Lighter towards the upper left: a ball's or gem's light."""
    def colour(x, y):
        d = math.hypot(x - (cx - r / 3), y - (cy - r / 3)) / (1.6 * r)
        k = max(0.0, 1.0 - d)
        return tuple(min(255, round(c + (255 - c) * 0.75 * k * k)) for c in rgb)
    return colour


def darker(rgb, f=0.55):
    return tuple(round(c * f) for c in rgb)


def rhombus(rgb):
    outer = lambda x, y: abs(x - 8) / 7.5 + abs(y - 8) / 7.5 <= 1
    inner = lambda x, y: abs(x - 8) / 6.3 + abs(y - 8) / 6.3 <= 1
    return render([(outer, solid(darker(rgb))), (inner, shade(rgb, 8, 8, 6.3))])


def bullet(rgb):
    outer = lambda x, y: math.hypot(x - 8, y - 8) <= 6.5
    inner = lambda x, y: math.hypot(x - 8, y - 8) <= 5.5
    return render([(outer, solid(darker(rgb))), (inner, shade(rgb, 8, 8, 5.5))])


def segment(ax, ay, bx, by, width):
    def inside(x, y):
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
        return math.hypot(x - (ax + t * dx), y - (ay + t * dy)) <= width / 2
    return inside


def either(*insides):
    return lambda x, y: any(f(x, y) for f in insides)


def tick(rgb=(78, 154, 6), offset=0.0):
    path = either(segment(2.5 + offset, 8.5, 6 + offset, 12.5, 3), segment(6 + offset, 12.5, 13.5 + offset, 3.5, 3))
    return render([(path, solid(rgb))])


def cross(rgb=(204, 0, 0)):
    path = either(segment(3.5, 3.5, 12.5, 12.5, 3), segment(12.5, 3.5, 3.5, 12.5, 3))
    return render([(path, solid(rgb))])


def rectangle(l, t, r, b):
    return lambda x, y: l <= x < r and t <= y < b


def rows_picture(fixed_column):
    shapes = [(rectangle(1, 2, 15, 14), solid((136, 138, 133))), (rectangle(2, 3, 14, 13), solid((255, 255, 255)))]
    for i, top in enumerate(range(3, 13, 2)):
        if i % 2:
            shapes.append((rectangle(2, top, 14, top + 2), solid((186, 208, 236))))
    if fixed_column:
        shapes.append((rectangle(2, 3, 6, 13), solid((211, 215, 207))))
        shapes.append((rectangle(6, 3, 7, 13), solid((85, 87, 83))))
    return render(shapes)


def colours_picture():
    bands = [(239, 41, 41), (252, 233, 79), (138, 226, 52), (114, 159, 207)]
    shapes = [(rectangle(1, 1, 15, 15), solid((46, 52, 54)))]
    for i, rgb in enumerate(bands):
        shapes.append((rectangle(2 + 3 * i, 2, 5 + 3 * i, 14), solid(rgb)))
    return render(shapes)


# Strokes of the few letters the period pictures need, on a 3 x 5 grid.
LETTERS = {
    "T": [(0, 0, 2, 0), (1, 0, 1, 4)],
    "W": [(0, 0, 0.5, 4), (0.5, 4, 1, 1.5), (1, 1.5, 1.5, 4), (1.5, 4, 2, 0)],
    "M": [(0, 4, 0, 0), (0, 0, 1, 2), (1, 2, 2, 0), (2, 0, 2, 4)],
    "Q": [(0, 0, 2, 0), (2, 0, 2, 4), (2, 4, 0, 4), (0, 4, 0, 0), (1, 3, 2, 5)],
    "J": [(2, 0, 2, 4), (2, 4, 0, 4), (0, 4, 0, 3)],
}


def period_picture(letter, rgb):
    shapes = [(rectangle(1, 2, 15, 15), solid((136, 138, 133))), (rectangle(2, 5, 14, 14), solid((255, 255, 255))),
              (rectangle(2, 3, 14, 5), solid(rgb))]
    strokes = [segment(5.5 + 2.5 * ax, 6.8 + 1.4 * ay, 5.5 + 2.5 * bx, 6.8 + 1.4 * by, 1.4)
               for ax, ay, bx, by in LETTERS[letter]]
    shapes.append((either(*strokes), solid((46, 52, 54))))
    return render(shapes)


def empty():
    return [[(0, 0, 0, 0)] * SIZE for _ in range(SIZE)]


def drop_down():
    """A blue ball with a white chevron pointing down: the drop-down controls' button."""
    rgb = (52, 101, 164)
    outer = lambda x, y: math.hypot(x - 8, y - 8) <= 7.5
    inner = lambda x, y: math.hypot(x - 8, y - 8) <= 6.5
    chevron = either(segment(4.5, 6.5, 8, 10, 2.2), segment(8, 10, 11.5, 6.5, 2.2))
    return render([(outer, solid(darker(rgb))), (inner, shade(rgb, 8, 8, 6.5)), (chevron, solid((255, 255, 255)))])


def white_square():
    return render([(rectangle(2, 2, 14, 14), solid((186, 189, 182))), (rectangle(3, 3, 13, 13), solid((255, 255, 255)))])


def two_ticks():
    first = either(segment(1.5, 8.5, 4.5, 12, 2.4), segment(4.5, 12, 10, 4, 2.4))
    second = either(segment(6, 8.5, 9, 12, 2.4), segment(9, 12, 14.5, 4, 2.4))
    return render([(either(first, second), solid((78, 154, 6)))])


def arrow_skip():
    path = either(segment(2, 8, 13, 8, 2.4), segment(13, 8, 9, 4, 2.4), segment(13, 8, 9, 12, 2.4))
    return render([(path, solid((32, 74, 135)))])


# The alignment window's pictures: the selected controls as blue boxes, the edge they meet at as a
# dark line, and arrows for the sizes they take.
ALIGN_EDGE = (46, 52, 54)
ALIGN_BOX = (114, 159, 207)
ALIGN_BOX_EDGE = (32, 74, 135)


def boxes(*rects):
    shapes = []
    for l, t, r, b in rects:
        shapes.append((rectangle(l, t, r, b), solid(ALIGN_BOX_EDGE)))
        shapes.append((rectangle(l + 1, t + 1, r - 1, b - 1), solid(ALIGN_BOX)))
    return shapes


def arrow(ax, ay, bx, by):
    """A line from A to B with its head at B."""
    dx, dy = bx - ax, by - ay
    n = math.hypot(dx, dy)
    ux, uy = dx / n * 2.2, dy / n * 2.2
    return either(segment(ax, ay, bx, by, 1.2), segment(bx, by, bx - ux - uy, by - uy + ux, 1.2),
                  segment(bx, by, bx - ux + uy, by - uy - ux, 1.2))


def align_picture(kind):
    line = {"Left": rectangle(1, 1, 2, 15), "Right": rectangle(14, 1, 15, 15), "Head": rectangle(1, 1, 15, 2),
            "Feed": rectangle(1, 14, 15, 15)}
    rects = {
        "Left": [(3, 2, 14, 6), (3, 7, 9, 11), (3, 12, 12, 15)],
        "Right": [(2, 2, 13, 6), (7, 7, 13, 11), (4, 12, 13, 15)],
        "Head": [(2, 3, 6, 14), (7, 3, 11, 9), (12, 3, 15, 12)],
        "Feed": [(2, 2, 6, 13), (7, 7, 11, 13), (12, 4, 15, 13)],
        "Hori": [(1, 4, 5, 12), (6, 4, 10, 12), (11, 4, 15, 12)],
        "Verti": [(4, 1, 12, 5), (4, 6, 12, 10), (4, 11, 12, 15)],
        "WidthMax": [(1, 1, 15, 5), (1, 7, 15, 11)],
        "WidthMin": [(5, 1, 11, 5), (5, 7, 11, 11)],
        "HeightMa": [(1, 1, 5, 15), (7, 1, 11, 15)],
        "HeightMi": [(1, 5, 5, 11), (7, 5, 11, 11)],
    }
    arrows = {
        "WidthMax": [arrow(8, 13.5, 1.5, 13.5), arrow(8, 13.5, 14.5, 13.5)],
        "WidthMin": [arrow(0.5, 13.5, 4.5, 13.5), arrow(15.5, 13.5, 11.5, 13.5)],
        "HeightMa": [arrow(13.5, 8, 13.5, 1.5), arrow(13.5, 8, 13.5, 14.5)],
        "HeightMi": [arrow(13.5, 0.5, 13.5, 4.5), arrow(13.5, 15.5, 13.5, 11.5)],
    }
    shapes = boxes(*rects[kind])
    if kind in line:
        shapes.append((line[kind], solid(ALIGN_EDGE)))
    if kind in arrows:
        shapes.append((either(*arrows[kind]), solid(ALIGN_EDGE)))
    return render(shapes)

# ---- the client's side bar ---------------------------------------------------------------------
# The bar lies on the window's blue (RGB 2, 111, 190) and writes its captions and entries in white:
# header and buttons are darker blues, the menu bars a deep, slightly translucent blue. A button is
# 40 pixels high and covers the top 20 pixels of its menu bar; the folded bar shows 4 pixels below
# it; the entries start 22 pixels below the menu bar's top, 16 pixels apart.

def rounded(l, t, r, b, radius, top=True, bottom=True):
    """Inside the rectangle with rounded corners (only the top or bottom ones when asked)."""
    def inside(x, y):
        if not (l <= x < r and t <= y < b):
            return False
        cy = t + radius if top and y < t + radius else b - radius if bottom and y > b - radius else None
        if cy is None:
            return True
        cx = l + radius if x < l + radius else r - radius if x > r - radius else None
        return cx is None or math.hypot(x - cx, y - cy) <= radius
    return inside


def gradient(top_rgb, bottom_rgb, t, b, alpha=255):
    def colour(x, y):
        k = min(1.0, max(0.0, (y - t) / max(1.0, b - t)))
        return tuple(round(c0 + (c1 - c0) * k) for c0, c1 in zip(top_rgb, bottom_rgb)) + (alpha,)
    return colour


def panel(width, height, top_rgb, bottom_rgb, edge_rgb, radius, alpha=255, top=True):
    """A rounded panel with a one-pixel edge and a light line under its top edge."""
    outer = rounded(0, 0, width, height, radius, top=top)
    inner = rounded(1, 1, width - 1, height - 1, radius - 1, top=top)
    shapes = [(outer, solid(edge_rgb + (alpha,))), (inner, gradient(top_rgb, bottom_rgb, 1, height - 1, alpha))]
    if top:
        light = tuple(min(255, c + 40) for c in top_rgb)
        shapes.append((lambda x, y: 1 + radius / 2 <= x < width - 1 - radius / 2 and 1 <= y < 2,
                       solid(light + (alpha,))))
    return render(shapes, width, height)


def sidebar_pictures():
    pictures = {
        "HeaderButton.png": lambda: panel(226, 44, (28, 84, 156), (10, 46, 102), (6, 34, 78), 8),
        "HeaderExtended.png": lambda: panel(238, 56, (14, 92, 166), (6, 70, 140), (4, 52, 108), 8),
        "Button.png": lambda: panel(226, 40, (44, 134, 214), (16, 88, 168), (8, 58, 124), 6),
        "Collapsed-0-4.png": lambda: panel(238, 24, (8, 56, 116), (4, 44, 98), (2, 34, 80), 5, 235, top=False),
    }
    for n in range(2, 8):
        height = 30 + 16 * n
        pictures["Expanded-Z%d.png" % n] = (
            lambda h=height: panel(238, h, (8, 60, 122), (4, 42, 96), (2, 34, 80), 6, 235, top=False))
    return pictures


# ---- the pictures ------------------------------------------------------------------------------

# Name: Tango icon (folder/file below the 16x16 folder) or a drawing.
PROGRAM = {
    "RombusAqua.png": lambda: rhombus((0, 200, 200)),
    "RombusBlue.png": lambda: rhombus((52, 101, 164)),
    "RombusBrown.png": lambda: rhombus((143, 89, 2)),
    "RombusOrange.png": lambda: rhombus((245, 121, 0)),
    "RombusPetrol.png": lambda: rhombus((0, 110, 120)),
    "RombusRed.png": lambda: rhombus((204, 0, 0)),
    "RombusYellow.png": lambda: rhombus((237, 212, 0)),
    "New.bmp": "actions/document-new.png",
    "Edit.png": "apps/accessories-text-editor.png",
    "Delete.png": "actions/edit-delete.png",
    "Save.png": "actions/document-save.png",
    "Cancel.png": "actions/process-stop.png",
    "tick.png": lambda: tick(),
    "Refresh.png": "actions/view-refresh.png",
    "Groups.png": "mimetypes/x-office-address-book.png",
    "Info.bmp": "status/dialog-information.png",
    "Close.png": "actions/system-log-out.png",
    "Copy.png": "actions/edit-copy.png",
    "Paste.png": "actions/edit-paste.png",
    "FolderYellowOpen.png": "actions/document-open.png",
    "FolderYellow.png": "places/folder.png",
    "Optionen.png": "categories/preferences-system.png",
    "Form.png": "mimetypes/x-office-document.png",
    "Import.png": "actions/go-bottom.png",
    "Export.png": "actions/go-top.png",
    "Print.png": "actions/document-print.png",
    "PrintRep.png": "actions/document-print-preview.png",
    "Color.bmp": colours_picture,
    "Background.png": "apps/preferences-desktop-wallpaper.png",
    "Font.bmp": "apps/preferences-desktop-font.png",
    "SwitchRowColor.png": lambda: rows_picture(False),
    "FixedFirstColumn.png": lambda: rows_picture(True),
    "Documents.png": "places/folder.png",
    "Help.bmp": "apps/help-browser.png",
    "Extras.png": "categories/applications-accessories.png",
    "Undo.png": "actions/edit-undo.png",
    "Cut.png": "actions/edit-cut.png",
    "Mac.bmp": "devices/network-wired.png",
    "Bullet_ball_green.png": lambda: bullet((78, 154, 6)),
    "Bullet_ball_red.png": lambda: bullet((204, 0, 0)),
    "Bullet_ball_yellow.png": lambda: bullet((237, 212, 0)),
    "Empty.bmp": empty,
    "Fernglas.png": "actions/system-search.png",
    "Up.png": "actions/go-up.png",
    "Down.png": "actions/go-down.png",
    "Taeglich.png": lambda: period_picture("T", (204, 0, 0)),
    "Woechentlich.png": lambda: period_picture("W", (245, 121, 0)),
    "Monatlich.png": lambda: period_picture("M", (78, 154, 6)),
    "Quartalsweise.png": lambda: period_picture("Q", (52, 101, 164)),
    "Jaehrlich.png": lambda: period_picture("J", (117, 80, 123)),
    # The add-on contract's windows: sent quarters, checked rows, roster marks, placeholders.
    "Mail.png": "actions/mail-forward.png",
    "Patient.png": "apps/system-users.png",
    "stop.png": "actions/process-stop.png",
    "Tick.png": lambda: tick(),
    "TickRed.png": lambda: tick((204, 0, 0)),
    "Nothing.png": empty,
    "White.png": white_square,
    "navigate_close.png": drop_down,
    # The designer's alignment window.
    "Left.bmp": lambda: align_picture("Left"),
    "Right.bmp": lambda: align_picture("Right"),
    "Head.bmp": lambda: align_picture("Head"),
    "Feed.bmp": lambda: align_picture("Feed"),
    "Hori.bmp": lambda: align_picture("Hori"),
    "Verti.bmp": lambda: align_picture("Verti"),
    "WidthMax.bmp": lambda: align_picture("WidthMax"),
    "WidthMin.bmp": lambda: align_picture("WidthMin"),
    "HeightMa.bmp": lambda: align_picture("HeightMa"),
    "HeightMi.bmp": lambda: align_picture("HeightMi"),
}

# The bitmap buttons' kind pictures, as 16 x 16 BMP on fuchsia.
KINDS = {
    "BBOK.bmp": lambda: tick(),
    "BBCANCEL.bmp": lambda: cross(),
    "BBHELP.bmp": "apps/help-browser.png",
    "BBYES.bmp": lambda: tick(),
    "BBNO.bmp": lambda: cross(),
    "BBCLOSE.bmp": "actions/system-log-out.png",
    "BBABORT.bmp": "actions/process-stop.png",
    "BBRETRY.bmp": "actions/view-refresh.png",
    "BBIGNORE.bmp": arrow_skip,
    "BBALL.bmp": two_ticks,
}


def make(table, tango, target):
    os.makedirs(target, exist_ok=True)
    for name, source in sorted(table.items()):
        pixels = read_png(os.path.join(tango, source)) if isinstance(source, str) else source()
        path = os.path.join(target, name)
        (write_bmp if name.endswith(".bmp") else write_png)(path, pixels)


if __name__ == "__main__":
    if len(sys.argv) not in (4, 5):
        sys.exit(__doc__)
    make(PROGRAM, sys.argv[1], sys.argv[2])
    make(KINDS, sys.argv[1], sys.argv[3])
    if len(sys.argv) == 5:
        make(sidebar_pictures(), sys.argv[1], sys.argv[4])
