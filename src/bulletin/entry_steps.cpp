#include "bulletin/entry_steps.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "bulletin/bulletin.h"
#include "bulletin/fatal_error.h"
#include "format/entry_box.h"
#include "format/entry_date.h"
#include "platform/copy_bytes.h"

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

EntryDateResult entryDate(Bulletin& bulletin, WalkOrder order, CalendarDate today,
                          long long headerLine, long long lastLine) {
  NewsFile& news = bulletin.news;
  const Settings& s = bulletin.settings;
  // Read in place: nothing reads on in the file before the check is done.
  const std::string_view line = news.line(headerLine);
  DateCheck check = checkEntryDate(bulletin.tables, s, line, today);
  if (check.outcome == DateCheck::Outcome::Error) {
    const std::string dateLine(line);
    fatalErrorScreen(bulletin, kDateLogMessage, kDateScreenMessage, dateLine,
                     placeOf({s.newsFileName, headerLine}) + ": a bad date \"" + dateLine +
                         "\": " + dateFaultText(check.fault));
  }
  if (check.outcome == DateCheck::Outcome::Text) return {false, std::move(check.text), 0};

  EntryDateResult result{true, {}, 0};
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

namespace {

// The rows, each with its line end, at `at`; how many bytes they take.
size_t writeRows(const std::array<BoxLayout::Row, 3>& rows, char* at) {
  char* const start = at;
  for (const BoxLayout::Row& row : rows) {
    for (size_t i = 0; i < row.count; ++i) {
      const BoxLayout::Row::Piece& piece = row.pieces[i];
      copyBytes(at, piece.data, piece.size);
      at += piece.size;
    }
    at[0] = '\r';
    at[1] = '\n';
    at += 2;
  }
  return static_cast<size_t>(at - start);
}

size_t rowsSize(const std::array<BoxLayout::Row, 3>& rows) {
  return rows[0].size + rows[1].size + rows[2].size + 6;
}

}  // namespace

size_t drawEntryBox(Bulletin& bulletin, const BoxStyle& style, std::string_view date,
                    std::string_view headlineAnsi, std::string_view headlinePlain,
                    long long width) {
  if (style.numbered) bulletin.entryCounter += bulletin.settings.revEntryNumber.on ? -1 : 1;
  // An uncentred box goes out as its pieces, copied once.
  BoxLayout layout;
  if (uncentredBoxLayout(bulletin.tables, style, date, headlineAnsi, headlinePlain, width,
                         bulletin.entryCounter, layout)) {
    const size_t ansiSize = rowsSize(layout.ansi);
    const size_t plainSize = rowsSize(layout.plain);
    if (ansiSize <= DualWriter::kMostComposed && plainSize <= DualWriter::kMostComposed) {
      bulletin.out.composeBoth(ansiSize, plainSize, [&layout](char* ansi, char* plain) {
        return DualWriter::Made{writeRows(layout.ansi, ansi), writeRows(layout.plain, plain)};
      });
      return layout.plain[1].size;
    }
  }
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
