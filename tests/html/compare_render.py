#!/usr/bin/env python3
"""Compares a browser's screenshot of an HTML bulletin with ansilove's
rendering of the same ANSI bulletin, cell by cell.

    compare_render.py references DIR
        writes DIR/glyphs.ans (every glyph, bright white on black) and
        DIR/probe.ans (every colour the program can ask for, in every
        combination of its colour table), for ansilove to render
    compare_render.py compare --glyphs GLYPHS.PNG --palette PROBE.PNG
                              ANSILOVE.PNG SCREENSHOT.PNG PAGE.HTM

ansilove draws each cell as 8 x 16 pixels in two colours; which one is the
glyph's is known from ansilove's own drawing of every glyph. On the
screenshot, the terminal area is the one rectangle that is not the page's
colour (the colour of the top left pixel); it is 80 columns wide and as many
rows high as the page's <pre> has lines, 25 at least. Each cell's background
is its most common colour; a cell has a glyph when some of its pixels stand
off the background, and its foreground is the palette colour nearest to the
pixel that stands off most. Backgrounds must match everywhere, foregrounds
where both have a glyph, and glyphs must stand in the same cells; below
ansilove's last row the terminal must be black. The comparison holds for
glyphs that cover less than half their cell, as every glyph of a bulletin
but the block pieces does.

The corners of each double box the page shows and the sides between them
must stand in one pixel column on the screenshot.

Standard library only.
"""

import argparse
import html as html_text
import os
import re
import struct
import sys
import zlib

COLUMNS = 80
INK = 40  # how far a channel must stand off the background to be a glyph's
# Bytes ansilove obeys rather than draws: no glyph of theirs is known.
OBEYED = (0x09, 0x0A, 0x0D, 0x1A, 0x1B)
GLYPHS_PER_ROW = 64


def read_png(path):
    """Width, height and rows of (r, g, b) of an 8-bit PNG, or a palette one."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + " is no PNG")
    pos, idat, palette = 8, b"", None
    width = height = depth = kind = None
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos : pos + 4])
        name = data[pos + 4 : pos + 8]
        body = data[pos + 8 : pos + 8 + length]
        pos += 12 + length
        if name == b"IHDR":
            width, height, depth, kind, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if interlace:
                raise ValueError(path + " is interlaced")
        elif name == b"PLTE":
            palette = [tuple(body[i : i + 3]) for i in range(0, len(body), 3)]
        elif name == b"IDAT":
            idat += body
        elif name == b"IEND":
            break
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[kind]
    if kind != 3 and depth != 8:
        raise ValueError(path + ": only 8-bit samples are read")
    step = max(1, channels * depth // 8)
    stride = (width * channels * depth + 7) // 8
    raw = zlib.decompress(idat)
    rows, previous, at = [], bytearray(stride), 0
    for _ in range(height):
        kind_of_filter = raw[at]
        line = bytearray(raw[at + 1 : at + 1 + stride])
        at += 1 + stride
        for x in range(stride):
            a = line[x - step] if x >= step else 0
            b = previous[x]
            c = previous[x - step] if x >= step else 0
            if kind_of_filter == 1:
                line[x] = (line[x] + a) & 255
            elif kind_of_filter == 2:
                line[x] = (line[x] + b) & 255
            elif kind_of_filter == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind_of_filter == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        previous = line
    pixels = []
    for line in rows:
        if kind == 3:
            per_byte = 8 // depth
            mask = (1 << depth) - 1
            pixels.append(
                [
                    palette[(line[x // per_byte] >> (8 - depth * (x % per_byte + 1))) & mask]
                    for x in range(width)
                ]
            )
        elif channels >= 3:
            pixels.append([tuple(line[x * step : x * step + 3]) for x in range(width)])
        else:
            pixels.append([(line[x * step],) * 3 for x in range(width)])
    return width, height, pixels


def off(p, q):
    return max(abs(p[0] - q[0]), abs(p[1] - q[1]), abs(p[2] - q[2]))


def most_common(colours):
    counts = {}
    for c in colours:
        counts[c] = counts.get(c, 0) + 1
    return max(counts.items(), key=lambda item: (item[1], item[0]))[0]


SCREEN_ROWS = 25  # the terminal is never shorter


def page_text_rows(html_path):
    """The text of each row the page's <pre> holds (none when it is empty)."""
    with open(html_path, encoding="utf-8") as f:
        html = f.read()
    start = html.index("<pre>\n") + len("<pre>\n")
    end = html.index("</pre>", start)
    if start == end:
        return []
    text = html_text.unescape(re.sub(r"<[^>]*>", "", html[start:end]))
    return text.split("\n")


def page_rows(html_path):
    return len(page_text_rows(html_path))


def glyph_masks(path):
    """ansilove's drawing of each glyph in glyphs.ans, as a set of pixels."""
    _, _, pixels = read_png(path)
    masks = {}
    for byte in range(256):
        if byte in OBEYED:
            continue
        row, column = divmod(byte, GLYPHS_PER_ROW)
        mask = frozenset(
            (x, y)
            for y in range(16)
            for x in range(8)
            if pixels[row * 16 + y][column * 8 + x] != (0, 0, 0)
        )
        if mask:
            masks.setdefault(mask, byte)
    return masks


class AnsiloveCells:
    def __init__(self, path, masks):
        self.width, self.height, self.pixels = read_png(path)
        self.rows = self.height // 16
        self.masks = masks
        colours = set()
        for row in self.pixels:
            colours.update(row)
        self.colours = colours

    def cell(self, row, column):
        """(background, foreground or None)."""
        return self.cell_and_shape(row, column)[:2]

    def cell_and_shape(self, row, column):
        """(background, foreground or None, the glyph's pixels or None)."""
        pixels = {
            (x, y): self.pixels[row * 16 + y][column * 8 + x] for y in range(16) for x in range(8)
        }
        counts = {}
        for p in pixels.values():
            counts[p] = counts.get(p, 0) + 1
        colours = sorted(counts, key=lambda c: (counts[c], c))
        if len(colours) == 1:
            return colours[0], None, None
        # The glyph's colour is the one drawn in the shape of a glyph; where
        # both are (a glyph and its inverse), the one of fewer pixels.
        for front in colours:
            shape = frozenset(xy for xy, p in pixels.items() if p == front)
            if shape in self.masks:
                back = [c for c in colours if c != front]
                return back[0], front, shape
        raise SystemExit("compare: ansilove's cell at row %d, column %d is no glyph"
                         % (row + 1, column + 1))


class NoCells:
    """What ansilove would draw of an empty file, which it refuses: nothing."""

    rows = 0


class ScreenshotGrid:
    def __init__(self, path, rows):
        self.width, self.height, self.pixels = read_png(path)
        self.page = self.pixels[0][0]
        xs, ys = [], []
        for y, line in enumerate(self.pixels):
            inside = [x for x, p in enumerate(line) if p != self.page]
            if inside:
                xs += [inside[0], inside[-1]]
                ys.append(y)
        if not ys:
            raise SystemExit("compare: the screenshot shows no terminal area")
        self.left, self.right = min(xs), max(xs) + 1
        self.top, self.bottom = ys[0], ys[-1] + 1
        self.rows = rows
        self.cell_width = (self.right - self.left) / COLUMNS
        self.cell_height = (self.bottom - self.top) / rows

    def box(self, row, column, inner):
        x0 = self.left + column * self.cell_width
        y0 = self.top + row * self.cell_height
        x1, y1 = x0 + self.cell_width, y0 + self.cell_height
        if inner:  # away from the neighbours' edges
            return int(x0) + 1, int(y0) + 1, int(x1) - 1, int(y1) - 1
        return round(x0), round(y0), round(x1), round(y1)

    def cell(self, row, column, palette):
        x0, y0, x1, y1 = self.box(row, column, True)
        colours = [self.pixels[y][x] for y in range(y0, y1) for x in range(x0, x1)]
        background = most_common(colours)
        strongest = max(colours, key=lambda c: off(c, background))
        if off(strongest, background) < INK:
            return background, None
        return background, min(palette, key=lambda c: off(c, strongest))

    def ink_columns(self, row, column):
        """The pixel columns of the cell that hold some of its glyph."""
        x0, y0, x1, y1 = self.box(row, column, False)
        colours = [self.pixels[y][x] for y in range(y0, y1) for x in range(x0, x1)]
        background = most_common(colours)
        return [
            x
            for x in range(x0, x1)
            if any(off(self.pixels[y][x], background) >= INK for y in range(y0, y1))
        ]


def compare_cells(ansilove, screenshot, palette):
    """Every cell of the terminal: ansilove's rows, then blank black rows
    down to the terminal's last."""
    faults, glyphs = [], 0
    black = min(palette)
    for row in range(screenshot.rows):
        for column in range(COLUMNS):
            if row < ansilove.rows:
                want_back, want_front = ansilove.cell(row, column)
            else:
                want_back, want_front = black, None
            got_back, got_front = screenshot.cell(row, column, palette)
            where = "row %d, column %d" % (row + 1, column + 1)
            if got_back != want_back:
                faults.append("%s: background %s, ansilove %s" % (where, got_back, want_back))
            elif (got_front is None) != (want_front is None):
                faults.append(
                    "%s: glyph %s, ansilove %s"
                    % (where, got_front is not None, want_front is not None)
                )
            elif got_front is not None:
                glyphs += 1
                if got_front != want_front:
                    faults.append(
                        "%s: foreground %s, ansilove %s" % (where, got_front, want_front)
                    )
    return faults, glyphs


def compare_boxes(rows, screenshot):
    """The double boxes of the page's rows: corners and sides in line."""
    faults, boxes = [], 0
    for top, line in enumerate(rows):
        left = line.find("\u2554")
        right = line.find("\u2557", left + 1)
        if left < 0 or right < 0:
            continue
        boxes += 1
        bottom = top + 2
        if bottom >= len(rows) or rows[bottom][left : left + 1] != "\u255a":
            faults.append("box on row %d: no bottom corner two rows down" % (top + 1))
            continue
        # The outer stroke of each corner, and of each side that is a
        # double line (a T-piece that joins a rule has ink to its edge).
        pieces = {"left": [(top, left), (bottom, left)], "right": [(top, right), (bottom, right)]}
        middle = rows[top + 1]
        for side, column in (("left", left), ("right", right)):
            if middle[column : column + 1] == "\u2551":
                pieces[side].insert(1, (top + 1, column))
        for side, cells in pieces.items():
            strokes = []
            for row, column in cells:
                ink = screenshot.ink_columns(row, column)
                if not ink:
                    faults.append("box on row %d: no ink in row %d, column %d"
                                  % (top + 1, row + 1, column + 1))
                    break
                strokes.append(ink[0] if side == "left" else ink[-1])
            else:
                if len(set(strokes)) != 1:
                    faults.append(
                        "box on row %d: %s corners and side stand in pixel columns %s"
                        % (top + 1, side, strokes)
                    )
    return faults, boxes


def compare_page(ansilove, screenshot_path, page_path, palette):
    """(differing cells, boxes out of line, boxes, notes) of a page's
    screenshot against ansilove's cells (or NoCells)."""
    rows = page_text_rows(page_path)
    notes = []
    # ansilove draws one blank row of a file that writes nothing.
    rows_agree = len(rows) == ansilove.rows or (not rows and ansilove.rows == 1)
    if not rows_agree:
        notes.append("the page has %d rows, ansilove draws %d" % (len(rows), ansilove.rows))
    screenshot = ScreenshotGrid(screenshot_path, max(len(rows), SCREEN_ROWS))
    faults, _ = compare_cells(ansilove, screenshot, palette)
    box_faults, boxes = compare_boxes(rows, screenshot)
    notes += faults[:20] + box_faults[:10]
    if faults:
        notes.append("grid at x %d-%d, y %d-%d, cells %.3f x %.3f px"
                     % (screenshot.left, screenshot.right, screenshot.top, screenshot.bottom,
                        screenshot.cell_width, screenshot.cell_height))
    differing = len(faults) if rows_agree else max(len(faults), 1)
    return differing, len(box_faults), boxes, notes


# The program's colour table: foregrounds 0-15, backgrounds 16-23.
COLOUR_TABLE = [
    "[30m", "[34m", "[0;32m", "[36m", "[31m", "[35m", "[33m", "[0m",
    "[1;30m", "[1;34m", "[1;32m", "[1;36m", "[1;31m", "[1;35m", "[1;33m", "[1;37m",
    "[7;40m", "[7;44m", "[7;42m", "[7;46m", "[7;41m", "[7;45m", "[7;43m", "[7;47m",
]


def probe():
    """Each foreground on each background, as "{bbff0}" and "{bbff1}" make
    them and under the credit line's reverse: a glyph, the same blinking
    and a blank."""
    esc = "\x1b"
    out = ""
    for prefix in ("", esc + "[7m"):
        for background in [None] + list(range(16, 24)):
            for foreground in range(16):
                out += esc + "[0m" + prefix
                if background is not None:
                    out += esc + COLOUR_TABLE[background]
                out += esc + COLOUR_TABLE[foreground] + "#" + esc + "[5m#" + " "
            out += esc + "[0m\r\n"
    return out.encode("ascii")


def glyph_table():
    out = b"\x1b[1;37m"
    for byte in range(256):
        out += b" " if byte in OBEYED else bytes([byte])
        if byte % GLYPHS_PER_ROW == GLYPHS_PER_ROW - 1:
            out += b"\r\n"
    return out


def write_references(folder):
    with open(os.path.join(folder, "glyphs.ans"), "wb") as f:
        f.write(glyph_table())
    with open(os.path.join(folder, "probe.ans"), "wb") as f:
        f.write(probe())


def main(argv):
    if len(argv) == 3 and argv[1] == "references":
        write_references(argv[2])
        return 0
    parser = argparse.ArgumentParser(prog="compare_render.py compare")
    parser.add_argument("--glyphs", required=True)
    parser.add_argument("--palette", required=True)
    parser.add_argument("ansilove")
    parser.add_argument("screenshot")
    parser.add_argument("page")
    if len(argv) < 2 or argv[1] != "compare":
        raise SystemExit(__doc__)
    args = parser.parse_args(argv[2:])
    masks = glyph_masks(args.glyphs)
    palette = sorted(AnsiloveCells(args.palette, masks).colours)
    if len(palette) != 16:
        raise SystemExit("compare: ansilove's palette shows %d colours, not 16" % len(palette))
    differing, boxes_out, boxes, notes = compare_page(
        AnsiloveCells(args.ansilove, masks), args.screenshot, args.page, palette)
    for note in notes:
        print("compare: " + note)
    print("compare: %d differing cells, %d of %d boxes out of line" % (differing, boxes_out, boxes))
    return 1 if differing or boxes_out else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
