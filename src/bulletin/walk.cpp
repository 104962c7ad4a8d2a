#include "bulletin/walk.h"

#include "bulletin/run_context.h"
#include "format/colour_markup.h"
#include "format/entry_box.h"
#include "format/entry_date.h"

namespace gazetron {

namespace {

constexpr int kAnsi = DualWriter::kAnsi;
constexpr int kPlain = DualWriter::kPlain;

void writeBodyLine(RunContext& ctx, long long n) {
  MarkedLine body = ColourMarkup(ctx, ctx.news.line(n), ctx.settings.textColour);
  ctx.out.writeLine(kAnsi, body.ansi);
  ctx.out.writeLine(kPlain, body.plain);
}

// Entry steps 1 to 5: the date, the headline, the box, the text colour.
// False when the entry has expired; `resumeAt` then tells where an
// oldest-first walk goes on.
bool writeEntryHeader(RunContext& ctx, long long header, long long lastLine, long long* resumeAt) {
  EntryDateResult date = EntryDate(ctx, header, lastLine);
  if (date.expired) {
    if (resumeAt != nullptr) *resumeAt = date.resumeAt;
    return false;
  }
  MarkedLine headline = ColourMarkup(ctx, ctx.news.line(header + 1), ctx.settings.headerColour);
  long long width = static_cast<long long>(date.text.size() + headline.plain.size()) + 4;
  drawEntryBox(ctx, date.text, headline.ansi, headline.plain, width);
  ctx.out.write(kAnsi, ctx.colour(ctx.settings.textColour));
  return true;
}

void writeEntryGap(RunContext& ctx) {
  for (int i = 0; i < 2; ++i) {
    ctx.out.writeLine(kAnsi, "");
    ctx.out.writeLine(kPlain, "");
  }
}

// Returns false when an entry expired, which ends the walk.
bool writeNewestFirstEntry(RunContext& ctx, long long header, long long entryEnd) {
  if (!writeEntryHeader(ctx, header, entryEnd, nullptr)) return false;
  for (long long n = header + 2; n <= entryEnd; ++n) writeBodyLine(ctx, n);
  writeEntryGap(ctx);
  return true;
}

void walkNewestFirst(RunContext& ctx) {
  const NewsLines& news = ctx.news;
  const std::string& divider = ctx.settings.divider;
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
    if (!writeNewestFirstEntry(ctx, d + 1, entryEnd)) return;
    scanLimit = entryEnd = d - 1;
  }
  // A divider on line 1 leaves no top entry: it would take the divider as
  // its date line.
  if (news.isDividerLine(1, divider)) return;
  writeNewestFirstEntry(ctx, 1, entryEnd);
}

void walkOldestFirst(RunContext& ctx) {
  const NewsLines& news = ctx.news;
  const std::string& divider = ctx.settings.divider;
  const long long count = news.count();
  long long cursor = 1;
  for (;;) {
    while (cursor <= count && news.isDividerLine(cursor, divider)) ++cursor;
    if (cursor >= count) return;
    long long resumeAt = 0;
    if (!writeEntryHeader(ctx, cursor, count, &resumeAt)) {
      cursor = resumeAt;
      continue;
    }
    cursor += 1;
    for (;;) {
      ++cursor;
      if (cursor >= count) return;
      if (news.isDividerLine(cursor, divider)) {
        ctx.out.writeLine(kPlain, "");
        ctx.out.writeLine(kAnsi, "");
        break;
      }
      writeBodyLine(ctx, cursor);
    }
  }
}

}  // namespace

void writeClosingPrompt(RunContext& ctx) {
  const FixedTables& t = ctx.tables;
  const Settings& s = ctx.settings;
  if (s.enterPrompt == "N") return;
  std::string press(ctx.colour(s.pressColour));
  std::string enter(ctx.colour(s.enterColour));
  std::string lead = t.BlankRule.substr(0, 25);
  ctx.out.writeLine(kAnsi, t.CursorDownCode);
  ctx.out.writeLine(kPlain, t.BlankRule);
  ctx.out.writeLine(kAnsi,
                    lead + press + "Press " + enter + "<ENTER>" + press + " to continue \x01");
  ctx.out.writeLine(kPlain, lead + "Press <ENTER> to continue \x01");
}

void walk(RunContext& ctx, WalkOrder order) {
  if (order == WalkOrder::NewestFirst) {
    walkNewestFirst(ctx);
  } else {
    walkOldestFirst(ctx);
  }
  writeClosingPrompt(ctx);
  ctx.out.close();
}

}  // namespace gazetron
