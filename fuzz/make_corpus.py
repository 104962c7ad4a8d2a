#!/usr/bin/env python3
"""Writes the seed corpora in fuzz/corpus/<target>/ from the example board,
the golden boards under tests/golden/ and a few small hand-made cases.

Run it again after adding golden boards: python3 fuzz/make_corpus.py
"""
import pathlib
import shutil
import struct

TOP = pathlib.Path(__file__).resolve().parent.parent
CORPUS = TOP / "fuzz" / "corpus"
NEWS_MARK = b"%%NEWS%%"


def boards():
    """(name, config bytes, news bytes, expected ANSI bytes or None)."""
    example = TOP / "examples" / "board"
    yield ("example", (example / "GAZETRON.CFG").read_bytes(),
           (example / "NEWS.TXT").read_bytes(), None)
    golden = TOP / "tests" / "golden"
    if golden.is_dir():
        for case in sorted(p for p in golden.iterdir() if p.is_dir()):
            cfg, news = case / "GAZETRON.CFG", case / "NEWS.TXT"
            if not cfg.exists() or not news.exists():
                continue
            ans = case / "NEWS.ANS"
            yield (case.name, cfg.read_bytes(), news.read_bytes(),
                   ans.read_bytes() if ans.exists() else None)


def lines(data):
    return [line.rstrip(b"\r") for line in data.split(b"\n")]


def colour(value):
    return struct.pack("<f", value)


def write(target, name, data):
    folder = CORPUS / target
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_bytes(data)


def main():
    if CORPUS.exists():
        shutil.rmtree(CORPUS)
    all_boards = list(boards())

    # Colour-code conversion: every news line with a brace, and the marker
    # shapes that matter.
    seen = set()
    for name, cfg, news, _ in all_boards:
        for n, line in enumerate(lines(news)):
            if b"{" in line and line not in seen:
                seen.add(line)
                write("fuzz_colour_markup", f"{name}_{n}", colour(7.0) + line)
    for n, line in enumerate([b"{hello}", b"{hi}", b"x}{00070}", b"{00070}}", b"{{0}0}",
                              b"{08070} back", b"{-1070}", b"{01140}one{0}two{00121}",
                              b"no codes } here", b"{0}{0}{0}", b"{ 1 41}"]):
        write("fuzz_colour_markup", f"edge_{n}", colour([7.0, 11.0, 2.5, 30.0, -1.0][n % 5]) + line)

    # Date step: YOURFORMAT, DATEFORMAT, DELENTRY, then the date line.
    dates = [b"12-Nov-96", b"5-3-96", b"15-Mar-96", b"01-May-96 Jan sale", b"15-13-96",
             b"15-00-96", b"1-1-2001", b"3-15-96", b"14-02-1996", b"1 5-0 2-96", b"--",
             b"no dashes", b"15-March-", b"29-02-2024"]
    for n, date in enumerate(dates):
        for your, fmt, dele in [(b"1", b"2", b"0"), (b"3", b"4", b"100"), (b"2", b"1", b"30"),
                                (b"3.5", b"2.5", b"1E2")]:
            write("fuzz_entry_date", f"date_{n}_{your.decode()}_{fmt.decode()}_{dele.decode()}",
                  your + b"\n" + fmt + b"\n" + dele + b"\n" + date)

    # Configuration reader: every configuration, and the edge lines.
    for name, cfg, _, _ in all_boards:
        write("fuzz_settings", name, cfg)
    write("fuzz_settings", "edges",
          b"CLRSCREEN\r\npreview y\r\nPREVIEW YES\r\n   ; remark\r\nNOTE ; X\r\n"
          b"TEXTCOLOUR=14\r\nTEXTCOLOUR  14 BRIGHT\r\nDIVIDER  ---\r\nDIVIDER\r\n"
          b"BOXTYPE UC\r\nBOXTOP \xc9\xcd\xbb\r\nBOXMID\r\nBOXBTM \xc8\r\nPATHNAME C:\\X\r\n"
          b"BOXTYPE T\nBOXTOP x\nREGTEXT\n")

    # Preview: every expected ANSI file, under a few text colours.
    for name, _, _, ans in all_boards:
        if ans is not None:
            write("fuzz_preview", name, colour(7.0) + ans)
    write("fuzz_preview", "edges", colour(20.0) +
          b"\x02\x0cplain\r\n\x1b[5m\r\n\x1b[1B\r\n\x1b[1Btext\r\n\x1b[7;40m\x1b[1;37mwhite\r\n"
          b"\x1b[7m\x1b[34mneg\r\n\x1b[7;no m here\r\n\x1b[30mblack\r\n\x1b[1mbold\r\n"
          b"\x1b[7m\x1b[7;44m\x1b[1;37mcredit\x1b[0m\r\n\x1b[1;33mX\x1b[5m\r\n")

    # HTML bulletin: every expected ANSI file, fed in blocks of a few sizes.
    for n, (name, _, _, ans) in enumerate(all_boards):
        if ans is not None:
            write("fuzz_html_bulletin", name, bytes([[0, 6, 63, 255][n % 4]]) + ans)
    write("fuzz_html_bulletin", "edges", b"\x02" +
          b"\x02\x0c" + b"A" * 80 + b"\r\n" + b"B" * 81 + b"\x1b[1BC\x1b[999B\r\x1b[7;1;32;44m"
          b"x\x1b[?25l\x1b(B\x1b7\x1b[1;3\r\n<&\"'>\x00\x07\x09\x1a\x7f\xff\x1b")

    # UTF-8 detection and conversion: every news file (CP437), and UTF-8 ones.
    for n, (name, _, news, _) in enumerate(all_boards):
        write("fuzz_encoding", name, bytes([n * 37 % 256]) + news)
    utf8 = ["\ufeff12-Nov-96\r\nCaf\u00e9 \u201cnews\u201d \u2013 \u2550\u2554\u263a\r\n---\r\n",
            "price 5 \u20ac, smile \U0001f600\r\n", "\u2022\u25d8\u25cb\u25d9\u2640\u266a\u2192\u2190"]
    for n, text in enumerate(utf8):
        write("fuzz_encoding", f"utf8_{n}", bytes([100 + n]) + text.encode("utf-8"))
    write("fuzz_encoding", "almost_utf8", b"\x80caf\xc3\xa9 \xed\xa0\x80 \xf4\x90\x80\x80 \xc3")

    # Whole runs: every board, and variants that reach the finishing steps.
    for name, cfg, news, _ in all_boards:
        write("fuzz_run", name, cfg + NEWS_MARK + b"0\n" + news)
    example_cfg, example_news = all_boards[0][1], all_boards[0][2]
    variants = {
        "expiry_preview": b"DELENTRY 100\r\nPREVIEW Y\r\nPATH BBS\\TXT\r\n",
        "oldest_first_expiry": b"NEWESTONTOP N\r\nDELENTRY 30\r\nDELFILE Y\r\n",
        "altnews_no_filecopy": b"FILECOPY N\r\nALTNEWS Y\r\nPATH BBS\\TXT\r\n",
        "output_elsewhere": b"FILENAME ..\\OUT\\NEWS.ANS\r\nPATH ..\\OUT\r\nALTNEWS Y\r\n",
        "regtext_codes_only": b"REGTEXT {00150}{0}\r\nDELLINE Y\r\nCLRSCREEN Y\r\n",
        "editor": b"EDITOR VI\r\n",
    }
    for n, (name, extra) in enumerate(variants.items()):
        write("fuzz_run", f"variant_{name}",
              example_cfg + extra + NEWS_MARK + bytes([ord("0") + 2 * (n % 4)]) + b"\n" + example_news)
    write("fuzz_run", "editor_fails", example_cfg + b"EDITOR VI\r\n" + NEWS_MARK + b"1\n" + example_news)
    write("fuzz_run", "no_news_file", example_cfg)
    write("fuzz_run", "empty_news_file", example_cfg + NEWS_MARK + b"0\n")
    write("fuzz_run", "empty_config", NEWS_MARK + b"0\n" + example_news)


if __name__ == "__main__":
    main()
