#!/usr/bin/env python3
"""The UTF-8 bulletin on a terminal: boards of the browser test's table,
each run with UTF8BULLETIN Y, their .UTF shown with cat in an 80 x 25 tmux
pane, and every cell of the pane (its history included) compared with
ansilove's drawing of the .ANS: the same glyph in the same colours on the
same background. The number of differing cells must be 0 on every board.

    terminal_boards.py GAZETRON SOURCE_DIR WORK_DIR

The colours tmux reports are read as a PC shows them: bold brightens the
foreground, reverse swaps the colours and bold then brightens the one in
front. Both sides stop before the closing prompt and the clear-screen bytes
are obeyed, for the reasons browser_boards.py gives; tmux keeps a 25-row
screen as a caller's terminal does. Where the UTF-8 bulletin keeps a byte
or sequence as it is and a UTF-8 terminal takes it otherwise than a PC
terminal, the board is changed: such a terminal waits to wrap a row of
exactly 80 characters (that board is left out), obeys the form feed (0x0C)
where a PC shows its glyph (the glyphs are compared without it), and does
not put the cursor top left on a pasted ESC[2J (the cursor moves are
compared without it). The block pieces, which fill more of their cell than
the comparison can tell apart, are left out of the glyphs.

Standard library only.
"""

import os
import re
import subprocess
import sys

sys.dont_write_bytecode = True  # nothing is left in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser_boards  # noqa: E402
import compare_render  # noqa: E402

# The PC's colours in the SGR 30-37 order, then their bright forms, as
# ansilove draws them.
VGA = [(0, 0, 0), (170, 0, 0), (0, 170, 0), (170, 85, 0), (0, 0, 170), (170, 0, 170),
       (0, 170, 170), (170, 170, 170), (85, 85, 85), (255, 85, 85), (85, 255, 85),
       (255, 255, 85), (85, 85, 255), (255, 85, 255), (85, 255, 255), (255, 255, 255)]

CONTROL_GLYPHS = "\u263a\u263b\u2665\u2666\u2663\u2660\u2022\u25d8\u25cb\u25d9\u2642\u2640" \
                 "\u266a\u266b\u263c\u25ba\u25c4\u2195\u203c\u00b6\u00a7\u25ac\u21a8\u2191" \
                 "\u2193\u2192\u2190\u221f\u2194\u25b2\u25bc"

# The byte each character of the UTF-8 bulletin stands for.
BYTE_OF = {ch: i + 1 for i, ch in enumerate(CONTROL_GLYPHS)}
BYTE_OF.update({chr(b): b for b in range(0x20, 0x7F)})
BYTE_OF["\u2302"] = 0x7F
BYTE_OF.update({bytes([b]).decode("cp437"): b for b in range(0x80, 0x100)})

CHANGED = ("eighty-column lines", "glyphs in a font that lacks them", "pasted cursor moves")
SHOWN_GLYPHS = browser_boards.GLYPHS.replace("\x0c", "")
PASTED_2J = browser_boards.ESC + "[2J"
TERMINAL_BOARDS = [board for board in browser_boards.BOARDS if board[0] not in CHANGED] + [
    ("glyphs of code page 437",
     browser_boards.config("BOXTYPE 5", "NEWESTONTOP N"),
     browser_boards.entry("14-Mar-96", "Glyphs " + SHOWN_GLYPHS + " and on",
                          SHOWN_GLYPHS + "\x02 <- the glyphs, then text in its columns",
                          "{00110}" + SHOWN_GLYPHS + "{0} coloured",
                          "".join(chr(b) for b in range(0x80, 0x100) if not 0xDB <= b <= 0xDF))),
    ("pasted cursor moves but ESC[2J",
     browser_boards.config("BOXTYPE 2", "NEWESTONTOP N", "ENTERPROMPT N", "DELLINE Y"),
     [line for line in dict((b[0], b[2]) for b in browser_boards.BOARDS)["pasted cursor moves"]
      if PASTED_2J not in line]),
]


def glyph_shapes(path):
    """ansilove's drawing of every byte's glyph: its pixels, None if blank."""
    _, _, pixels = compare_render.read_png(path)
    shapes = {}
    for byte in range(256):
        row, column = divmod(byte, compare_render.GLYPHS_PER_ROW)
        shape = frozenset((x, y) for y in range(16) for x in range(8)
                          if pixels[row * 16 + y][column * 8 + x] != (0, 0, 0))
        shapes[byte] = shape or None
    return shapes


class Pen:
    """The graphic rendition tmux reports, read as a PC shows it."""

    def __init__(self):
        self.reset()

    def reset(self):
        self.fg, self.bg, self.bold, self.reverse = 7, 0, False, False

    def apply(self, params):
        numbers = [int(p) if p else 0 for p in params.split(";")] if params else [0]
        i = 0
        while i < len(numbers):
            p = numbers[i]
            if p == 0:
                self.reset()
            elif p == 1:
                self.bold = True
            elif p == 22:
                self.bold = False
            elif p == 7:
                self.reverse = True
            elif p == 27:
                self.reverse = False
            elif 30 <= p <= 37:
                self.fg = p - 30
            elif p == 39:
                self.fg = 7
            elif 40 <= p <= 47:
                self.bg = p - 40
            elif p == 49:
                self.bg = 0
            elif p in (38, 48):
                raise SystemExit("terminal_test: tmux reports a colour the bulletin never sets")
            i += 1

    def colours(self):
        front = self.bg if self.reverse else self.fg
        back = self.fg if self.reverse else self.bg
        if self.bold:
            front += 8
        return VGA[front], VGA[back]


def pane_cells(capture):
    """Rows of (character, foreground, background) from capture-pane -e."""
    rows = []
    pen = Pen()
    for line in capture.split("\n"):
        cells = []
        for token in re.finditer(r"\x1b\[([0-9;]*)m|(.)", line):
            if token.group(2) is None:
                pen.apply(token.group(1))
                continue
            front, back = pen.colours()
            cells.append((token.group(2), front, back))
        rows.append(cells)
    while rows and all(ch == " " and back == VGA[0] for ch, _, back in rows[-1]):
        rows.pop()
    return rows


def show_in_tmux(utf8, work, name):
    socket = "gazetron-test-%d-%s" % (os.getpid(), name)
    conf = os.path.join(work, "tmux.conf")
    with open(conf, "w") as f:
        # A cleared screen is not scrolled into the history: a caller's
        # terminal keeps no copy of it.
        f.write("set -g status off\nset -g history-limit 20000\nset -g scroll-on-clear off\n")
    env = dict(os.environ, LC_ALL="C.UTF-8")
    env.pop("TMUX", None)
    tmux = ["tmux", "-u", "-L", socket, "-f", conf]
    command = "cat '%s'; tmux -L '%s' wait-for -S shown; sleep 60" % (utf8, socket)
    subprocess.run(tmux + ["new-session", "-d", "-x", "80", "-y", "25", command], env=env,
                   check=True, timeout=30)
    try:
        subprocess.run(tmux + ["wait-for", "shown"], env=env, check=True, timeout=30)
        capture = subprocess.run(tmux + ["capture-pane", "-p", "-e", "-N", "-S", "-", "-E", "-"],
                                 env=env, check=True, timeout=30, stdout=subprocess.PIPE)
    finally:
        subprocess.run(tmux + ["kill-server"], env=env, timeout=30, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
    return pane_cells(capture.stdout.decode("utf-8"))


def before_prompt(utf8):
    if re.search(b"to continue \xe2\x98\xba\r\n$", utf8):
        utf8 = utf8[: utf8.rfind(b"\x1b[1B\r\n")]
    return utf8


def compare(want, rows, shapes):
    faults = []
    for row in range(max(want.rows, len(rows))):
        for column in range(compare_render.COLUMNS):
            if row < want.rows:
                back, front, shape = want.cell_and_shape(row, column)
            else:
                back, front, shape = VGA[0], None, None
            cells = rows[row] if row < len(rows) else []
            ch, got_front, got_back = cells[column] if column < len(cells) else (" ", None, VGA[0])
            got_shape = shapes.get(BYTE_OF.get(ch, -1), "unknown")
            if got_front == got_back and got_shape != "unknown":
                got_shape = None  # a glyph in the colour of its background shows nothing
            where = "row %d, column %d" % (row + 1, column + 1)
            if got_shape == "unknown":
                faults.append("%s: %r is no glyph of code page 437" % (where, ch))
            elif got_back != back:
                faults.append("%s: background %s, ansilove %s" % (where, got_back, back))
            elif (got_shape is None) != (shape is None):
                faults.append("%s: %r, ansilove %s" % (where, ch,
                                                       "a glyph" if shape else "a blank"))
            elif shape is not None and (got_shape != shape or got_front != front):
                faults.append("%s: %r in %s, ansilove another glyph or %s"
                              % (where, ch, got_front, front))
    return faults


def main(argv):
    if len(argv) != 4:
        raise SystemExit(__doc__)
    gazetron, source, work = (os.path.abspath(a) for a in argv[1:])
    compare_render.write_references(work)
    browser_boards.ansilove(os.path.join(work, "glyphs.ans"), os.path.join(work, "glyphs.png"))
    shapes = glyph_shapes(os.path.join(work, "glyphs.png"))
    masks = compare_render.glyph_masks(os.path.join(work, "glyphs.png"))

    boards = []
    for name, folder, _ in browser_boards.make_boards(work, source, TERMINAL_BOARDS):
        if name.startswith("golden ") and "clrscreen" not in name:
            continue
        with open(os.path.join(folder, "GAZETRON.CFG"), "ab") as f:
            f.write(b"\r\nUTF8BULLETIN Y\r\n")
        if not browser_boards.run_board(gazetron, folder):
            raise SystemExit("terminal_test: the board %r wrote nothing" % name)
        boards.append((name, folder))

    failed = 0
    print("terminal_test: %-52s %5s %10s" % ("board", "rows", "differing"))
    for n, (name, folder) in enumerate(boards):
        with open(os.path.join(folder, "NEWS.ANS"), "rb") as f:
            ref = browser_boards.reference(f.read())
        with open(os.path.join(folder, "NEWS.UTF"), "rb") as f:
            utf8 = before_prompt(f.read())
        shown = os.path.join(folder, "SHOWN.UTF")
        with open(shown, "wb") as f:
            f.write(utf8)
        if ref:
            ref_path = os.path.join(folder, "REFERENCE.ANS")
            with open(ref_path, "wb") as f:
                f.write(ref)
            drawn = os.path.join(folder, "ansilove.png")
            browser_boards.ansilove(ref_path, drawn)
            want = compare_render.AnsiloveCells(drawn, masks)
        else:
            want = compare_render.NoCells()
        rows = show_in_tmux(shown, work, str(n))
        faults = compare(want, rows, shapes) if ref else [
            "row %d is not blank" % (r + 1) for r in range(len(rows))]
        print("terminal_test: %-52s %5d %10d" % (name, len(rows), len(faults)))
        if faults:
            failed += 1
            for fault in faults[:12]:
                print("terminal_test:   " + fault)
    if failed:
        print("terminal_test: FAILED: %d of %d boards differ" % (failed, len(boards)))
        return 1
    print("terminal_test: passed: the UTF-8 bulletins of %d boards show ansilove's cells"
          % len(boards))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
