"""Boards run through the program, their feeds read by feedparser and
validated by xmllint against tests/feed/atom.rng: titles, dates with the
host's offset from UTC, ids, order, links; the ids the same on the next
night's run, an entry added on top; a feed of some megabytes.

usage: feed_boards.py GAZETRON SOURCE_DIR WORK
"""
import calendar
import os
import subprocess
import sys

import feedparser

GAZETRON, TOP, WORK = sys.argv[1:4]
# Central European time: an hour ahead of UTC in winter, two in summer.
ZONE = "CET-1CEST,M3.5.0,M10.5.0/3"
URL = "https://BBS.example.org/News/News.htm"
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def board(name, config, news):
    home = os.path.join(WORK, name)
    os.makedirs(home)
    lines = ["FILENAME NEWS", "INFILENAME NEWS.TXT", "DIVIDER ---", "FILECOPY N",
             "PREVIEW N", "DATEFORMAT 2", "YOURFORMAT 1", "BOXTYPE 5", "TEXTCOLOUR 7",
             "DATECOLOUR 11", "BOXCOLOUR 9", "HEADERCOLOUR 14", "PRESSCOLOUR 10",
             "ENTERCOLOUR 12", "FEEDBULLETIN Y"] + config
    with open(os.path.join(home, "GAZETRON.CFG"), "wb") as out:
        out.write("".join(line + "\r\n" for line in lines).encode("latin-1"))
    write_news(home, news)
    return home


def write_news(home, entries):
    text = ""
    for date, headline, body in entries:
        text += date + "\r\n" + headline + "\r\n" + "".join(line + "\r\n" for line in body)
        text += "---\r\n"
    with open(os.path.join(home, "NEWS.TXT"), "wb") as out:
        out.write(text.encode("latin-1"))


def run(home):
    env = {"PATH": "/usr/bin:/bin", "GAZETRON": home, "TZ": ZONE}
    result = subprocess.run([GAZETRON], cwd=home, env=env, stdin=subprocess.DEVNULL,
                            capture_output=True, timeout=120)
    check(result.returncode == 0,
          f"{home}: status {result.returncode}: {result.stderr.decode(errors='replace')}")
    feed_file = os.path.join(home, "NEWS.XML")
    valid = subprocess.run(["xmllint", "--noout", "--relaxng",
                            os.path.join(TOP, "tests", "feed", "atom.rng"), feed_file],
                           capture_output=True, timeout=120)
    check(valid.returncode == 0,
          f"{feed_file} is no valid Atom: {valid.stderr.decode(errors='replace')[-2000:]}")
    parsed = feedparser.parse(feed_file)
    check(not parsed.bozo, f"{feed_file}: the feed parser flags it: {parsed.get('bozo_exception')}")
    return parsed


def utc(year, month, day, offset_hours):
    """Midnight of a day at an offset, as seconds since 1970 in UTC."""
    return calendar.timegm((year, month, day, 0, 0, 0)) - offset_hours * 3600


def when(entry_or_feed):
    return calendar.timegm(entry_or_feed.updated_parsed)


NEWS = [
    ("12-Nov-95", "New file area for {00114}ANSI{0} art", ["Upload your best screens."]),
    ("3-Jul-96", "Summer hours & <news>", ["", "The board stays up.", "", "Tea for \x9b1."]),
    ("20-Dec-96", "Message bases linked", ["Echo mail \x01 every night."]),
]

# Newest first: the order of the bulletin, dates with their offsets.
home = board("newest_first", ["FEEDURL " + URL, "REGTEXT {00115}Example{0} Board News",
                              "SAUCEAUTHOR Sysop Joe"], NEWS)
feed = run(home)
titles = [entry.title for entry in feed.entries]
check(titles == ["Message bases linked", "Summer hours & <news>", "New file area for ANSI art"],
      f"newest first: titles {titles}")
check([when(e) for e in feed.entries] == [utc(1996, 12, 20, 1), utc(1996, 7, 3, 2),
                                          utc(1995, 11, 12, 1)],
      f"newest first: dates {[e.updated for e in feed.entries]}")
check(when(feed.feed) == utc(1996, 12, 20, 1), f"the feed's date {feed.feed.get('updated')}")
check(feed.feed.title == "EXAMPLE BOARD NEWS", f"the feed's title {feed.feed.get('title')}")
check(feed.feed.get("link") == URL, f"the feed's link {feed.feed.get('link')}")
check(all(e.get("link") == URL for e in feed.entries), "each entry links to the page")
check(feed.feed.get("author") == "Sysop Joe", f"the feed's author {feed.feed.get('author')}")
body = feed.entries[1].content[0]
check(body.type == "text/plain" and body.value == "The board stays up.\n\nTea for \u00a21.",
      f"the body as text: {body}")
check(feed.entries[0].content[0].value == "Echo mail \u263a every night.",
      f"a control byte as its glyph: {feed.entries[0].content[0].value!r}")
ids = [entry.id for entry in feed.entries]
check(len(set(ids + [feed.feed.id])) == 4, f"ids that differ: {ids}")
check(all(i.startswith("tag:bbs.example.org,2000:News/News.htm/") for i in ids), f"ids {ids}")

# The next night: the same ids; with an entry added, the others keep theirs.
again = run(home)
check([e.id for e in again.entries] == ids and again.feed.id == feed.feed.id,
      "the ids of a second run are the ids of the first")
write_news(home, NEWS + [("24-Dec-96", "A new entry", ["On top of the others."])])
added = run(home)
check([e.id for e in added.entries][1:] == ids, "an added entry leaves the other ids as they were")
check(added.entries[0].title == "A new entry" and when(added.feed) == utc(1996, 12, 24, 1),
      "the added entry is on top, and its date the feed's")

# Oldest first, no address: the bulletin's order, ids of the board's name.
home = board("oldest_first", ["NEWESTONTOP N"], NEWS)
feed = run(home)
check([e.title for e in feed.entries] == titles[::-1], "oldest first: the bulletin's order")
check(when(feed.feed) == utc(1996, 12, 20, 1), "oldest first: the newest entry's date")
check(feed.feed.id == "tag:localhost,2000:NEWS", f"no address: {feed.feed.id}")
check(feed.feed.title.startswith("GAZETRON"), "without REGTEXT, the credit line as its title")

# Some megabytes of feed: its head's date is still the newest entry's (28 March
# 1995 is in summer time, which began on the 26th).
many = [(f"{day % 28 + 1}-{['Jan', 'Feb', 'Mar'][day % 3]}-95", f"Entry {day}",
         ["A body line of some length, " * 3] * 20) for day in range(3000)]
home = board("megabytes", [], many)
feed = run(home)
size = os.path.getsize(os.path.join(home, "NEWS.XML"))
check(size > 4 << 20, f"the large feed is only {size} bytes")
check(len(feed.entries) == 3000, f"{len(feed.entries)} entries of 3000")
check(when(feed.feed) == utc(1995, 3, 28, 2), f"the large feed's date {feed.feed.get('updated')}")

if failures:
    for failure in failures:
        print("FAILED:", failure)
    sys.exit(1)
print("feed_boards: every board's feed read and valid")
