#include "bulletin/entry_steps.h"

#include <algorithm>

#include "bulletin/bulletin.h"
#include "bulletin/fatal_error.h"
#include "format/entry_box.h"
#include "format/entry_date.h"

namespace gazetron {

std::string placeOf(const TextSource& source) {
  return "line " + std::to_string(source.line) + " of " + std::string(source.file);
}

MarkedLine colourMarkup(Bulletin& bulletin, std::string_view line, double currentColour,
                        const TextSource& source) {
  ColourForms forms = colourForms(bulletin.tables, line, currentColour);
  if (forms.error) {
    fatalErrorScreen(bulletin, kColourErrorMessage, kColourErrorMessage, forms.error->offendingText,
                     placeOf(source) + ": a malformed colour code in \"" + std::string(line) +
                         "\"; a code is {0} or {bbffx}: background 0-7, foreground 0-23, "
                         "blink 1");
  }
  return forms;
}

EntryDateResult entryDate(Bulletin& bulletin, WalkOrder order, CalendarDate today,
                          long long headerLine, long long lastLine) {
  NewsLines& news = bulletin.news;
  const Settings& s = bulletin.settings;
  const std::string dateLine = news.line(headerLine);
  DateCheck check = checkEntryDate(bulletin.tables, s, dateLine, today);
  if (check.outcome == DateCheck::Outcome::Error) {
    fatalErrorScreen(bulletin, kDateLogMessage, kDateScreenMessage, dateLine,
                     placeOf({s.newsFileName, headerLine}) + ": a bad date \"" + dateLine +
                         "\": " + dateFaultText(check.fault));
  }
  if (check.outcome == DateCheck::Outcome::Text) return {false, std::move(check.text), 0};

  EntryDateResult result{true, {}, 0};
  if (order == WalkOrder::OldestFirst) {
    news.blank(headerLine);
    long long n = headerLine + 1;
    for (; n <= news.count(); ++n) {
      bool divider = news.isDividerLine(n, s.divider);
      news.blank(n);
      if (divider) break;
    }
    result.resumeAt = std::min(n, news.count()) + 1;
  } else {
    for (long long n = headerLine; n <= lastLine; ++n) news.blank(n);
    if (lastLine + 1 <= news.count()) news.blank(lastLine + 1);
  }
  return result;
}

size_t drawEntryBox(Bulletin& bulletin, const BoxStyle& style, const std::string& date,
                    const std::string& headlineAnsi, const std::string& headlinePlain,
                    long long width) {
  if (style.numbered) bulletin.entryCounter += bulletin.settings.revEntryNumber.on ? -1 : 1;
  BoxRows rows = entryBoxRows(bulletin.tables, style, date, headlineAnsi, headlinePlain, width,
                              bulletin.entryCounter);
  for (size_t r = 0; r < 3; ++r) {
    bulletin.out.writeLine(DualWriter::kAnsi, rows.ansi[r]);
    bulletin.out.writeLine(DualWriter::kPlain, rows.plain[r]);
  }
  return rows.plain[1].size();
}

}  // namespace gazetron
