#!/usr/bin/env python3
"""The web page in a real browser, board by board: each board of the table
below is run through the program, its page is rendered in headless
Chromium, its ANSI bulletin in ansilove, and the two are compared cell by
cell. Every board's number of differing cells must be the table's (0).
Then the example board's page is measured in the browser on a phone's
width (no sideways scrolling, the terminal whole) and on a wide screen
(the terminal centred).

    browser_boards.py GAZETRON MAKE_HTML SOURCE_DIR WORK_DIR

ansilove draws what a PC terminal shows of an ANSI file, with three
differences that the boards and the reference take into account:
- the page leaves out the closing prompt, so ansilove gets the bulletin up
  to it;
- ansilove draws the clear-screen bytes 0x02 0x0C as glyphs where a
  caller's terminal clears the screen, so it gets ESC[2J in their place;
- ansilove moves a tab 8 columns on rather than to the next stop, and
  keeps no 25-row screen (a cursor move reaches rows that have scrolled
  off, ESC[nB never stops at the bottom), so tabs stand at stops and
  cursor moves stay within a screen in these boards.

Standard library only, beside compare_render.py.
"""

import concurrent.futures
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # nothing is left in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import compare_render  # noqa: E402

ESC = "\x1b"
CHROMIUM_FLAGS = [
    "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--hide-scrollbars", "--force-device-scale-factor=1", "--force-prefers-reduced-motion",
]
if os.geteuid() == 0:
    CHROMIUM_FLAGS.append("--no-sandbox")


def config(*lines, base=None):
    settings = base or [
        "FILENAME NEWS", "INFILENAME NEWS.TXT", "DIVIDER ---", "FILECOPY N", "TEXTCOLOUR 7",
        "DATECOLOUR 11", "BOXCOLOUR 9", "HEADERCOLOUR 14", "PRESSCOLOUR 10", "ENTERCOLOUR 12",
        "DATEFORMAT 2", "YOURFORMAT 1",
    ]
    return list(settings) + list(lines) + ["HTMLBULLETIN Y"]


def entry(date, headline, *body):
    return [date, headline] + list(body) + ["---"]


def long_news():
    news = []
    for n in range(1, 41):
        news += entry("%d-Nov-95" % (n % 28 + 1), "Item {00114}%d{0} of the long bulletin" % n,
                      "A body line of entry %d." % n, "{00102}And another{0}, in green.")
    return news


# The glyphs that monospace fonts commonly lack, but the black smiley, which
# a proportional font draws over more than half its cell, where the
# comparison cannot tell its colours apart.
GLYPHS = "".join(chr(b) for b in (0x01, 0x03, 0x04, 0x05, 0x06, 0x0B, 0x0C, 0x0E, 0x0F, 0x17,
                                  0x1C, 0x7F))
SYMBOLS = "".join(chr(b) for b in range(0xE0, 0xFE) if b not in (0xDB,))

# A font that has only ASCII, Latin-1, the box pieces and the shades: every
# other glyph of the bulletin comes from a fallback font, proportional here.
LACKING_FONT = ("@font-face{font-family:Lacking;src:local(\"DejaVu Sans Mono\");"
                "unicode-range:U+0000-00FF,U+2500-259F}"
                "pre{font-family:Lacking,\"DejaVu Sans\"}")

# name, configuration, news lines (CP437 text), what the page is made with
# (a stylesheet added to the page), and the differing cells allowed.
BOARDS = [
    ("eighty-column lines",
     config("BOXTYPE 1", "NEWESTONTOP N"),
     entry("14-Mar-96", "Lines of every length",
           "x" * 79, "y" * 80, "z" * 81, "w" * 160, "after them") +
     entry("15-Mar-96", "More", "v" * 80)),
    ("centred box 5, odd and even lengths",
     config("BOXTYPE 5C", "ENTRYNUMBER Y"),
     entry("12-Nov-95", "New file area", "Even.") +
     entry("20-Dec-95", "Message bases linked", "Odd.") +
     entry("1-Dec-95", "A headline long enough to reach far out", "Long.")),
    ("centred box 6 with rules, odd and even lengths",
     config("BOXTYPE 6C", "ENTRYNUMBER Y", "NEWESTONTOP N"),
     entry("12-Nov-95", "{00112}New{0} file area", "Even.") +
     entry("20-Dec-95", "Message {01150}bases{0} linked", "Odd.") +
     entry("2-Dec-95", "A headline of exactly the length to touch the edge!", "Long.")),
    ("tabs at their stops",
     config("BOXTYPE 3"),
     entry("14-Mar-96", "Tabs", "\tA paragraph indented by a tab.",
           "\t\tTwo tabs.", "Columns:\tthe next stop", "12345678\t12345678\tY")),
    ("pasted cursor moves",
     config("BOXTYPE 2", "NEWESTONTOP N", "ENTERPROMPT N", "DELLINE Y"),
     entry("13-Mar-96", "Cleared away", "This entry is gone from the screen.",
           ESC + "[2J" + "The screen was cleared here.") +
     entry("14-Mar-96", "Moves",
           "Left" + ESC + "[10Cright, ten columns on.",
           "abcdef" + ESC + "[3DXYZ over def.",
           "Saved" + ESC + "[s here, " + ESC + "[20C" + "then back:" + ESC + "[u!",
           "A line.", ESC + "[1A" + "Up one row, over the line above.",
           ESC + "[4;60HPlaced at row 4.", ESC + "[12;1f" + "And at row 12.")),
    ("a cleared screen",
     config("BOXTYPE 4", "CLRSCREEN Y", "REGTEXT {00114}Cleared first{0}"),
     entry("14-Mar-96", "After the clear screen", "Nothing is left of what stood there.")),
    ("an empty bulletin",
     config("BOXTYPE 5", "DELLINE Y", "DELENTRY 1", "DELFILE N"),
     entry("1-Jan-80", "Long gone", "Expired.")),
    ("glyphs in a font that lacks them",
     config("BOXTYPE 5", "NEWESTONTOP N"),
     entry("14-Mar-96", "Glyphs " + GLYPHS + " and on",
           GLYPHS + " <- the glyphs, then text in its columns",
           "{00110}" + GLYPHS + "{0} coloured, " + SYMBOLS[:20],
           SYMBOLS + " end"),
     LACKING_FONT),
    ("colours, blinking and backgrounds",
     config("BOXTYPE 5", "NEWESTONTOP N"),
     entry("14-Mar-96", "{01151}Blinking{0} and {04141}bright{0}",
           "{00160}reverse{0} {00231}blinking reverse{0} {07001}blue on grey, blinking{0}",
           "{01110}cyan on blue{0} {02121}red on green, blinking{0} {06030}brown{0}",
           " ".join("{%02d%02d0}%d" % (b, f, f) for b, f in [(0, 8), (1, 9), (2, 10), (3, 11),
                                                             (4, 12), (5, 13), (6, 14),
                                                             (7, 15), (3, 20), (0, 23)]))),
    ("a long bulletin", config("BOXTYPE 6", "ENTRYNUMBER Y"), long_news()),
]


def write_lines(path, lines):
    """Lines whose characters are bytes (chr(0xC9) the byte 0xC9)."""
    with open(path, "wb") as f:
        for line in lines:
            f.write(line.encode("latin-1") + b"\r\n")


def make_boards(work, source, table=None):
    """(name, folder, stylesheet) of every board: the table's, the example
    board and each golden board that writes a bulletin."""
    boards = []
    for board in BOARDS if table is None else table:
        name, cfg, news = board[:3]
        style = board[3] if len(board) > 3 else None
        folder = os.path.join(work, "board-%02d" % len(boards))
        os.makedirs(folder)
        write_lines(os.path.join(folder, "GAZETRON.CFG"), cfg)
        write_lines(os.path.join(folder, "NEWS.TXT"), news)
        boards.append((name, folder, style))
    copies = [("the example board", os.path.join(source, "examples", "board"))]
    golden = os.path.join(source, "tests", "golden")
    for name in sorted(os.listdir(golden)):
        if os.path.exists(os.path.join(golden, name, "NEWS.ANS")):
            copies.append(("golden " + name, os.path.join(golden, name)))
    for name, original in copies:
        folder = os.path.join(work, "board-%02d" % len(boards))
        os.makedirs(folder)
        for file in ("GAZETRON.CFG", "NEWS.TXT"):
            shutil.copy(os.path.join(original, file), folder)
        with open(os.path.join(folder, "GAZETRON.CFG"), "ab") as f:
            f.write(b"\r\nHTMLBULLETIN Y\r\n")
        boards.append((name, folder, None))
    return boards


def run_board(gazetron, folder):
    env = dict(os.environ, GAZETRON=folder)
    subprocess.run([gazetron], cwd=folder, env=env, stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)
    return os.path.exists(os.path.join(folder, "NEWS.HTM"))


def reference(ansi):
    """The ANSI bulletin as ansilove should draw it to show what the page
    shows: up to the closing prompt, the clear-screen bytes obeyed, without
    the SAUCE record it may end with."""
    if ansi[-129:-121] == b"\x1aSAUCE00":
        ansi = ansi[:-129]
    if re.search(rb"to continue \x01\r\n$", ansi):
        ansi = ansi[: ansi.rfind(b"\x1b[1B\r\n")]
    if ansi.startswith(b"\x02\x0c"):
        ansi = b"\x1b[2J" + ansi[2:]
    return ansi


def chromium(args, work, timeout=60):
    profile = tempfile.mkdtemp(prefix="profile-", dir=work)
    try:
        done = subprocess.run(["chromium"] + CHROMIUM_FLAGS + ["--user-data-dir=" + profile] + args,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout)
    finally:
        shutil.rmtree(profile, ignore_errors=True)
    return done


def screenshot(page, png, rows, work, width=1000):
    height = max(rows, compare_render.SCREEN_ROWS) * 40 + 200
    done = chromium(["--window-size=%d,%d" % (width, height), "--screenshot=" + png,
                     "file://" + page], work)
    if not os.path.exists(png) or os.path.getsize(png) == 0:
        raise RuntimeError("chromium took no screenshot of %s: %s"
                           % (page, done.stderr.decode(errors="replace")[-400:]))


def ansilove(ans, png):
    done = subprocess.run(["ansilove", "-q", "-o", png, ans], stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, timeout=60)
    if done.returncode != 0 or not os.path.exists(png):
        raise RuntimeError("ansilove could not draw %s: %s" % (ans, done.stdout.decode()))


def with_style(page, style, copy):
    with open(page, encoding="utf-8") as f:
        html = f.read()
    with open(copy, "w", encoding="utf-8") as f:
        f.write(html.replace("</style>", style + "\n</style>", 1))
    return copy


def compare_board(name, folder, style, masks, palette, work):
    """(name, rows, differing cells, boxes out of line, notes)."""
    ans = os.path.join(folder, "NEWS.ANS")
    page = os.path.join(folder, "NEWS.HTM")
    if style:
        page = with_style(page, style, os.path.join(folder, "STYLED.HTM"))
    with open(ans, "rb") as f:
        ref = reference(f.read())
    rows = compare_render.page_rows(page)
    shot = os.path.join(folder, "chromium.png")
    screenshot(page, shot, rows, work)
    if ref:
        ref_path = os.path.join(folder, "REFERENCE.ANS")
        with open(ref_path, "wb") as f:
            f.write(ref)
        drawn = os.path.join(folder, "ansilove.png")
        ansilove(ref_path, drawn)
        want = compare_render.AnsiloveCells(drawn, masks)
    else:
        want = compare_render.NoCells()  # ansilove draws no empty file
    return (name, rows) + compare_render.compare_page(want, shot, page, palette)


def measure(page, width, work):
    """The page's own measure of its terminal in a window `width` wide (a
    frame of that width: a browser window has a width of its own at the
    least), and a screenshot of that frame."""
    with open(page, encoding="utf-8") as f:
        html = f.read()
    probe = (
        "<script>(function(){var pre=document.querySelector('pre');"
        "var r=pre.getBoundingClientRect();parent.postMessage(JSON.stringify({"
        "innerWidth:window.innerWidth,scrollWidth:document.documentElement.scrollWidth,"
        "left:r.left,right:r.right,preScrollWidth:pre.scrollWidth,"
        "preClientWidth:pre.clientWidth,fontSize:parseFloat(getComputedStyle(pre).fontSize)}),"
        "'*');})();</script>")
    measured = os.path.join(work, "measured-%d.htm" % width)
    with open(measured, "w", encoding="utf-8") as f:
        f.write(html.replace("</body>", probe + "\n</body>", 1))
    frame = os.path.join(work, "frame-%d.htm" % width)
    with open(frame, "w", encoding="utf-8") as f:
        f.write("<!DOCTYPE html><html><body style=\"margin:0;background:#fff\">"
                "<iframe src=\"%s\" style=\"width:%dpx;height:800px;border:0;display:block\">"
                "</iframe><output id=\"measure\"></output><script>"
                "addEventListener('message',function(e){"
                "document.getElementById('measure').textContent=e.data;});</script></body></html>"
                % (os.path.basename(measured), width))
    window = "--window-size=%d,900" % (width + 100)
    done = chromium([window, "--virtual-time-budget=5000", "--dump-dom", "file://" + frame], work)
    found = re.search(r'<output id="measure">(.*?)</output>', done.stdout.decode())
    if not found:
        raise RuntimeError("the page measured nothing at %d px: %s"
                           % (width, done.stderr.decode(errors="replace")[-400:]))
    shot = os.path.join(work, "screen-%d.png" % width)
    chromium([window, "--screenshot=" + shot, "file://" + frame], work)
    return json.loads(found.group(1).replace("&quot;", '"')), shot


def check_widths(example_page, work):
    """On a phone's width the terminal fits, smaller, and nothing scrolls
    sideways; on a wide screen it stands in the middle at full size."""
    faults = []
    phone, shot = measure(example_page, 375, work)
    if phone["innerWidth"] != 375:
        faults.append("the frame is not 375 px wide: %s" % phone)
    if phone["scrollWidth"] > phone["innerWidth"]:
        faults.append("at 375 px the page scrolls sideways: %s" % phone)
    if phone["right"] > phone["innerWidth"] or phone["left"] < 0:
        faults.append("at 375 px the terminal leaves the screen: %s" % phone)
    if phone["preScrollWidth"] > phone["preClientWidth"]:
        faults.append("at 375 px the terminal cuts its rows: %s" % phone)
    if phone["fontSize"] >= 16:
        faults.append("at 375 px the font is not scaled down: %s" % phone)
    if os.path.exists(shot):
        _, _, pixels = compare_render.read_png(shot)
        page = pixels[0][0]
        if any(line[374] != page for line in pixels[:600]):
            faults.append("the phone-width screenshot shows the terminal at its right edge")
    else:
        faults.append("no phone-width screenshot")
    wide, _ = measure(example_page, 1600, work)
    if abs(wide["left"] - (wide["innerWidth"] - wide["right"])) > 1:
        faults.append("at 1600 px the terminal is not centred: %s" % wide)
    if wide["fontSize"] < 16.6:
        faults.append("at 1600 px the font is scaled down: %s" % wide)
    print("browser_test: at 375 px the terminal is %.0f px wide (font %.2f px, page %d px wide);"
          " at 1600 px it stands %.0f px from either side"
          % (phone["right"] - phone["left"], phone["fontSize"], phone["scrollWidth"],
             wide["left"]))
    return faults


def main(argv):
    if len(argv) != 5:
        raise SystemExit(__doc__)
    gazetron, make_html, source, work = (os.path.abspath(a) for a in argv[1:])
    compare_render.write_references(work)
    ansilove(os.path.join(work, "glyphs.ans"), os.path.join(work, "glyphs.png"))
    ansilove(os.path.join(work, "probe.ans"), os.path.join(work, "probe.png"))
    masks = compare_render.glyph_masks(os.path.join(work, "glyphs.png"))
    palette = sorted(compare_render.AnsiloveCells(os.path.join(work, "probe.png"), masks).colours)
    if len(palette) != 16:
        raise SystemExit("browser_test: ansilove's palette shows %d colours" % len(palette))

    boards = make_boards(work, source)
    jobs = []
    for name, folder, style in boards:
        if not run_board(gazetron, folder):
            if not name.startswith("golden "):
                raise SystemExit("browser_test: the board %r wrote no page" % name)
            continue  # a golden board of a fatal error
        jobs.append((name, folder, style))
    probe = os.path.join(work, "board-probe")
    os.makedirs(probe)
    shutil.copy(os.path.join(work, "probe.ans"), os.path.join(probe, "NEWS.ANS"))
    subprocess.run([make_html, os.path.join(probe, "NEWS.ANS"), os.path.join(probe, "NEWS.HTM"),
                    "probe"], check=True)
    jobs.append(("every colour the program asks for", probe, None))

    # The comparisons take their time in Python: one process each.
    workers = max(1, min(6, os.cpu_count() or 1))
    with concurrent.futures.ProcessPoolExecutor(max_workers=workers) as pool:
        futures = [pool.submit(compare_board, *job, masks, palette, work) for job in jobs]
        results = [future.result() for future in futures]

    failed = 0
    print("browser_test: %-52s %5s %10s %7s" % ("board", "rows", "differing", "skewed"))
    for name, rows, differing, boxes_out, boxes, notes in results:
        print("browser_test: %-52s %5d %10d %3d/%-3d" % (name, rows, differing, boxes_out, boxes))
        if differing or boxes_out:
            failed += 1
            for note in notes[:12]:
                print("browser_test:   " + note)
    example = next(folder for name, folder, _ in boards if name == "the example board")
    faults = check_widths(os.path.join(example, "NEWS.HTM"), work)
    for fault in faults:
        print("browser_test: " + fault)
    if failed or faults:
        print("browser_test: FAILED: %d of %d boards differ from ansilove%s"
              % (failed, len(results), "; the page does not fit the screen" if faults else ""))
        return 1
    print("browser_test: passed: %d boards agree with ansilove cell by cell" % len(results))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
