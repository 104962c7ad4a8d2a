#include "bulletin/walk.h"

#include <cstring>
#include <optional>

#include "bulletin/bulletin.h"
#include "bulletin/entry_steps.h"
#include "format/entry_box.h"
#include "format/entry_date.h"
#include "platform/screen_size.h"

namespace gazetron {

namespace {

constexpr int kAnsi = DualWriter::kAnsi;
constexpr int kPlain = DualWriter::kPlain;

// What stays the same for every entry of one walk, and the one thing it
// keeps from the entry before: where that entry's date line is and its
// date, to tell whether the two stand in date order.
struct WalkPlan {
  WalkOrder order;
  ExpiryRule expiry;
  BoxStyle box;
  // The conversions of the body lines and the headlines.
  LineColour text;
  LineColour header;
  std::string_view textColour;  // what follows each box
  long long previousLine = 0;
  std::int64_t previousDate = 0;
  std::string previousDateLine;
};

// Lines up to this long are converted in one pass straight into the
// outputs, when they can be; the rest take the general conversions.
constexpr size_t kMostConvertedInPlace = 4096;

TextSource newsLine(const Bulletin& b, long long n) { return {b.settings.newsFileName, n}; }

void noteWidth(Bulletin& b, long long n, size_t width, RunNotes::Wide what) {
  if (width > static_cast<size_t>(kScreenColumns)) b.notes.tooWide(newsLine(b, n), what, width);
}

// 0x1A ends a file for much board software: nothing after it is shown.
void noteEndOfFileByte(Bulletin& b, long long n, std::string_view line) {
  if (line.find('\x1A') != std::string_view::npos) b.warnings.endOfFileByte(n);
}

void noteDateLikeLine(Bulletin& b, long long n, std::string_view line) {
  if (readsAsDateLine(b.tables, b.settings, line)) b.warnings.dateLikeBodyLine(n, line);
}

// Entries stand oldest first in the news file, whichever way the walk goes:
// newest first the entry before this one stood below it, oldest first
// above it.
void noteDateOrder(Bulletin& b, WalkPlan& plan, long long header, std::int64_t date) {
  if (date == 0) return;
  std::string_view dateLine = b.news.line(header);
  if (plan.previousDate != 0) {
    if (plan.order == WalkOrder::NewestFirst && date > plan.previousDate) {
      b.warnings.outOfOrder(header, dateLine, plan.previousLine, plan.previousDateLine);
    } else if (plan.order == WalkOrder::OldestFirst && date < plan.previousDate) {
      b.warnings.outOfOrder(plan.previousLine, plan.previousDateLine, header, dateLine);
    }
  }
  plan.previousLine = header;
  plan.previousDate = date;
  plan.previousDateLine.assign(dateLine);
}

void writeBodyLine(Bulletin& b, const WalkPlan& plan, long long n) {
  std::string_view line = b.news.line(n);
  noteEndOfFileByte(b, n, line);
  noteDateLikeLine(b, n, line);
  // A line without codes is both of its forms.
  FeedForm* feed = b.out.feed();
  if (line.find('{') == std::string_view::npos) {
    b.out.writeLine(kAnsi, line);
    b.out.writeLine(kPlain, line);
    if (feed) feed->bodyLine(line);
    noteWidth(b, n, line.size(), RunNotes::Wide::BodyLine);
    return;
  }
  if (line.size() <= kMostConvertedInPlace) {
    bool converted = false;
    size_t shown = 0;
    b.out.composeBoth(
        plan.text.ansiRoom(line.size()) + 2, line.size() + 2, [&](char* ansi, char* plain) {
          std::optional<LineColour::Sizes> sizes = plan.text.convert(line, ansi, plain);
          if (!sizes) return DualWriter::Made{};
          converted = true;
          shown = sizes->plain;
          if (feed) feed->bodyLine(std::string_view(plain, sizes->plain));
          std::memcpy(ansi + sizes->ansi, "\r\n", 2);
          std::memcpy(plain + sizes->plain, "\r\n", 2);
          return DualWriter::Made{sizes->ansi + 2, sizes->plain + 2};
        });
    if (converted) {
      noteWidth(b, n, shown, RunNotes::Wide::BodyLine);
      return;
    }
  } else if (std::optional<size_t> shown = feed ? std::nullopt : plan.text.plainSize(line)) {
    // A long line is converted a piece at a time as it goes out (the feed
    // takes the whole plain form).
    writeConverted(b, plan.text, line);
    b.out.writeLine(kAnsi, "");
    b.out.writeLine(kPlain, "");
    noteWidth(b, n, *shown, RunNotes::Wide::BodyLine);
    return;
  }
  const MarkedLine& body = colourMarkup(b, line, b.settings.textColour, newsLine(b, n));
  b.out.writeLine(kAnsi, body.ansi);
  b.out.writeLine(kPlain, body.plain);
  if (feed) feed->bodyLine(body.plain);
  noteWidth(b, n, body.plain.size(), RunNotes::Wide::BodyLine);
}

// Entry steps 1 to 5: the date, the headline, the box, the text colour.
// False when the entry has expired; `resumeAt` then tells where an
// oldest-first walk goes on.
bool writeEntryHeader(Bulletin& b, WalkPlan& plan, long long header, long long lastLine,
                      long long* resumeAt) {
  EntryDateResult date = entryDate(b, plan.order, plan.expiry, header, lastLine);
  noteDateOrder(b, plan, header, date.number);
  if (date.expired) {
    // Held apart: reading the headline may read on in the file.
    const std::string dateLine(b.news.line(header));
    b.notes.expires(newsLine(b, header), dateLine, b.news.line(header + 1));
    ++b.entriesExpired;
    // Its body leaves with it: a date among it is most likely a newer
    // entry whose divider is missing.
    long long end = lastLine;
    if (resumeAt != nullptr) {
      *resumeAt = date.resumeAt;
      end = date.resumeAt - 1;
      if (b.news.isDividerLine(end, b.settings.divider)) --end;
    }
    for (long long n = header + 2; n <= end; ++n) noteDateLikeLine(b, n, b.news.line(n));
    return false;
  }
  ++b.entriesWritten;
  noteEndOfFileByte(b, header, b.news.line(header));
  noteEndOfFileByte(b, header + 1, b.news.line(header + 1));
  std::string_view line = b.news.line(header + 1);
  std::string_view ansi;
  std::string_view plain;
  // Most headlines convert in one pass, on the stack.
  char ansiRoom[4 * kMostConvertedInPlace];
  char plainRoom[kMostConvertedInPlace];
  std::optional<LineColour::Sizes> sizes;
  if (line.size() <= kMostConvertedInPlace &&
      plan.header.ansiRoom(line.size()) <= sizeof ansiRoom) {
    sizes = plan.header.convert(line, ansiRoom, plainRoom);
  }
  FeedForm* feed = b.out.feed();
  std::optional<size_t> longPlain;
  // The feed takes the headline's whole plain form.
  if (!sizes && !feed && line.size() > kMostConvertedInPlace && !plan.box.centred) {
    longPlain = plan.header.plainSize(line);
  }
  if (longPlain) {
    // A long headline is converted a piece at a time as its box goes out.
    long long width = static_cast<long long>(date.text.size() + *longPlain) + 4;
    std::optional<size_t> shown =
        drawEntryBoxConverting(b, plan.box, date.text, line, plan.header, *longPlain, width);
    noteWidth(b, header + 1, shown.value_or(0), RunNotes::Wide::HeadlineBox);
    b.out.write(kAnsi, plan.textColour);
    return true;
  }
  if (sizes) {
    ansi = std::string_view(ansiRoom, sizes->ansi);
    plain = std::string_view(plainRoom, sizes->plain);
  } else {
    const MarkedLine& headline =
        colourMarkup(b, line, b.settings.headerColour, newsLine(b, header + 1));
    ansi = headline.ansi;
    plain = headline.plain;
  }
  if (feed && !feed->beginEntry(date.number, plain)) {
    b.warnings.notInFeed(header, b.news.line(header));
  }
  long long width = static_cast<long long>(date.text.size() + plain.size()) + 4;
  size_t shown = drawEntryBox(b, plan.box, date.text, ansi, plain, width);
  noteWidth(b, header + 1, shown, RunNotes::Wide::HeadlineBox);
  b.out.write(kAnsi, plan.textColour);
  return true;
}

void writeEntryGap(Bulletin& b) {
  for (int i = 0; i < 2; ++i) {
    b.out.writeLine(kAnsi, "");
    b.out.writeLine(kPlain, "");
  }
}

// An expired entry is left out, and the walk goes on with the next older one.
void writeNewestFirstEntry(Bulletin& b, WalkPlan& plan, long long header, long long entryEnd) {
  if (!writeEntryHeader(b, plan, header, entryEnd, nullptr)) return;
  for (long long n = header + 2; n <= entryEnd; ++n) writeBodyLine(b, plan, n);
  writeEntryGap(b);
}

// The file is read backward in large blocks: the walk holds the entry it
// is at, and the line after it, which an entry of a date line alone takes
// as its headline.
void walkNewestFirst(Bulletin& b, WalkPlan& plan) {
  NewsFile& news = b.news;
  news.readFrom(NewsFile::Direction::Backward);
  const std::string& divider = b.settings.divider;
  long long scanLimit = news.count();
  while (scanLimit >= 1 && news.line(scanLimit).empty()) --scanLimit;
  if (scanLimit < 1) return;
  // The closing divider ends the newest entry; without one, the entry runs
  // to the last line the operator wrote.
  if (news.isDividerLine(scanLimit, divider)) --scanLimit;
  long long entryEnd = scanLimit;

  for (;;) {
    long long d = scanLimit;
    while (d >= 1 && !news.isDividerLine(d, divider)) --d;
    if (d < 1) break;
    writeNewestFirstEntry(b, plan, d + 1, entryEnd);
    scanLimit = entryEnd = d - 1;
    news.forgetAfter(d);
  }
  // A divider on line 1 leaves no top entry: it would take the divider as
  // its date line.
  if (news.isDividerLine(1, divider)) return;
  writeNewestFirstEntry(b, plan, 1, entryEnd);
}

void walkOldestFirst(Bulletin& b, WalkPlan& plan) {
  NewsFile& news = b.news;
  news.readFrom(NewsFile::Direction::Forward);
  const std::string& divider = b.settings.divider;
  const long long count = news.count();
  long long cursor = 1;
  for (;;) {
    news.forgetBefore(cursor);
    while (cursor <= count && news.isDividerLine(cursor, divider)) ++cursor;
    if (cursor >= count) return;
    long long resumeAt = 0;
    if (!writeEntryHeader(b, plan, cursor, count, &resumeAt)) {
      cursor = resumeAt;
      continue;
    }
    cursor += 1;
    for (;;) {
      ++cursor;
      if (cursor > count) return;
      if (news.isDividerLine(cursor, divider)) {
        // No empty lines follow the last entry.
        if (cursor == count) return;
        b.out.writeLine(kPlain, "");
        b.out.writeLine(kAnsi, "");
        break;
      }
      // A body line on the last line is written like any other.
      writeBodyLine(b, plan, cursor);
    }
  }
}

}  // namespace

void convertRegText(Bulletin& b, const TextSource& source) {
  b.regText = {};
  if (!wantsRegTextLine(b.settings)) return;
  const MarkedLine& forms = colourMarkup(b, b.settings.regText, b.settings.textColour, source);
  b.regText = {forms.ansi, forms.plain};
}

const std::string& pageTitle(const Bulletin& b) {
  return b.regText.plain.empty() ? b.tables.creditLine : b.regText.plain;
}

void writeHead(Bulletin& b) {
  const FixedTables& t = b.tables;
  const Settings& s = b.settings;
  if (s.clrScreen.on) b.out.write(kAnsi, "\x02\x0C");
  if (!s.delLine.on) {
    b.out.writeLine(
        kAnsi, t.reverseCode + t.colourTable[17] + t.colourTable[15] + t.creditLine + t.resetCode);
    b.out.writeLine(kAnsi, "");
  }
  if (!b.regText.ansi.empty()) {
    b.out.writeLine(kAnsi, b.regText.ansi);
    b.out.writeLine(kAnsi, "");
  }

  if (s.clrScreen.on) b.out.write(kPlain, "\x02\x0C");
  if (!s.delLine.on) b.out.writeLine(kPlain, t.creditLine);
  b.out.writeLine(kPlain, "");
  if (!b.regText.plain.empty()) {
    b.out.writeLine(kPlain, b.regText.plain);
    b.out.writeLine(kPlain, "");
  }
}

void writeClosingPrompt(Bulletin& b) {
  const FixedTables& t = b.tables;
  const Settings& s = b.settings;
  // A web page has nothing to press.
  b.out.endPage();
  if (!s.enterPrompt.on) return;
  std::string press(b.colour(s.pressColour));
  std::string enter(b.colour(s.enterColour));
  std::string lead = t.blankRule.substr(0, 25);
  b.out.writeLine(kAnsi, t.cursorDownCode);
  b.out.writeLine(kPlain, t.blankRule);
  b.out.writeLine(kAnsi, lead + press + "Press " + enter + "<ENTER>" + press + " to continue \x01");
  b.out.writeLine(kPlain, lead + "Press <ENTER> to continue \x01");
}

WalkOrder walkOrder(const Settings& settings) {
  return settings.newestOnTop.on ? WalkOrder::NewestFirst : WalkOrder::OldestFirst;
}

bool walk(Bulletin& b, WalkOrder order) {
  // Reverse numbers count down from one above the number of dividers.
  b.entryCounter = b.settings.reverseNumberOn() ? b.news.dividerCount() + 1 : 0;
  b.entriesWritten = 0;
  b.entriesExpired = 0;
  WalkPlan plan{order,
                expiryRule(b.settings, b.platform.clock.today()),
                boxStyle(b.tables, b.settings),
                LineColour(b.tables, b.settings.textColour),
                LineColour(b.tables, b.settings.headerColour),
                b.colour(b.settings.textColour),
                0,
                0,
                {}};
  if (order == WalkOrder::NewestFirst) {
    walkNewestFirst(b, plan);
  } else {
    walkOldestFirst(b, plan);
  }
  // The lines held go: a long one would stay beside what the finishing
  // steps read.
  b.news.forgetAfter(0);
  writeClosingPrompt(b);
  // A news file that changed while it was read gives bulletins of neither
  // its old lines nor its new ones (a file cut short, the entries it lost).
  if (b.news.changedSinceOpened(b.platform.files)) {
    b.out.discard();
    return false;
  }
  b.out.close();
  b.replaced = true;
  return true;
}

}  // namespace gazetron
