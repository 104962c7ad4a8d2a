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

const MarkedLine& colourMarkup(Bulletin& bulletin, std::string_view line, double currentColour,
                               const TextSource& source) {
  ColourForms& forms = bulletin.forms;
  colourForms(bulletin.tables, line, currentColour, forms);
  if (forms.error) {
    fatalErrorScreen(bulletin, kColourErrorMessage, kColourErrorMessage, forms.error->offendingText,
                     placeOf(source) + ": a malformed colour code in \"" + std::string(line) +
                         "\"; a code is {0} or {bbffx}: background 0-7, foreground 0-23, "
                         "blink 1");
  }
  return forms;
}

namespace {

// An empty line where an entry's date line should be: most often an empty
// line typed after a divider.
std::string emptyDateText(Bulletin& bulletin, long long headerLine) {
  const Settings& s = bulletin.settings;
  std::string text = placeOf({s.newsFileName, headerLine}) + ": the date line is empty";
  if (headerLine > 1 && bulletin.news.isDividerLine(headerLine - 1, s.divider)) {
    return text + " (the divider above it is line " + std::to_string(headerLine - 1) +
           "): an entry begins with its date right after the divider; remove the empty line, "
           "or write the entry's date on it (15-03-96)";
  }
  return text + ": an entry begins with its date (15-03-96)";
}

}  // namespace

EntryDateResult entryDate(Bulletin& bulletin, WalkOrder order, const ExpiryRule& expiry,
                          long long headerLine, long long lastLine) {
  NewsFile& news = bulletin.news;
  const Settings& s = bulletin.settings;
  const std::string dateLine(news.line(headerLine));
  DateCheck check = checkEntryDate(bulletin.tables, s, dateLine, expiry);
  if (check.outcome == DateCheck::Outcome::Error) {
    fatalErrorScreen(bulletin, kDateLogMessage, kDateScreenMessage, dateLine,
                     dateLine.find_first_not_of(" \t") == std::string::npos
                         ? emptyDateText(bulletin, headerLine)
                         : placeOf({s.newsFileName, headerLine}) + ": a bad date \"" + dateLine +
                               "\": " + dateFaultText(check.fault, s));
  }
  if (check.outcome == DateCheck::Outcome::Text) {
    return {false, std::move(check.text), 0, check.number};
  }

  EntryDateResult result{true, {}, 0, check.number};
  if (order == WalkOrder::OldestFirst) {
    long long n = headerLine + 1;
    while (n <= news.count() && !news.isDividerLine(n, s.divider)) ++n;
    const long long last = std::min(n, news.count());
    news.drop(headerLine, last);
    result.resumeAt = last + 1;
  } else {
    news.drop(headerLine, std::min(lastLine + 1, news.count()));
  }
  return result;
}

size_t drawEntryBox(Bulletin& bulletin, const BoxStyle& style, const std::string& date,
                    const std::string& headlineAnsi, const std::string& headlinePlain,
                    long long width) {
  if (style.numbered) bulletin.entryCounter += bulletin.settings.revEntryNumber.on ? -1 : 1;
  BoxRows& rows = bulletin.boxRows;
  entryBoxRows(bulletin.tables, style, date, headlineAnsi, headlinePlain, width,
               bulletin.entryCounter, rows);
  for (size_t r = 0; r < 3; ++r) {
    bulletin.out.writeLine(DualWriter::kAnsi, rows.ansi[r]);
    bulletin.out.writeLine(DualWriter::kPlain, rows.plain[r]);
  }
  return rows.plain[1].size();
}

}  // namespace gazetron
