#include "bulletin/entry_steps.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <tuple>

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
  // Read in place: nothing reads on in the file before the check is done.
  const std::string_view line = news.line(headerLine);
  DateCheck check = checkEntryDate(bulletin.tables, s, line, expiry);
  if (check.outcome == DateCheck::Outcome::Error) {
    const std::string dateLine(line);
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

// The pieces `from` to `to` of a row, one write each, however long: for
// the boxes of long texts.
void writePieces(DualWriter& out, int channel, const BoxLayout::Row& row, size_t from, size_t to) {
  for (size_t i = from; i < std::min(to, row.count); ++i) {
    out.write(channel, std::string_view(row.pieces[i].data, row.pieces[i].size));
  }
}

// A box's top row, and its middle row up to the piece `until`.
void writeRowsUpTo(DualWriter& out, const BoxLayout& layout, size_t until) {
  for (int channel : {DualWriter::kAnsi, DualWriter::kPlain}) {
    const auto& rows = channel == DualWriter::kAnsi ? layout.ansi : layout.plain;
    writePieces(out, channel, rows[0], 0, rows[0].count);
    out.write(channel, "\r\n");
    writePieces(out, channel, rows[1], 0, until);
  }
}

// The rest of a box's rows, from its middle row's piece `from` on, with
// their line ends.
void writeRowsFrom(DualWriter& out, const BoxLayout& layout, size_t from) {
  for (int channel : {DualWriter::kAnsi, DualWriter::kPlain}) {
    const auto& rows = channel == DualWriter::kAnsi ? layout.ansi : layout.plain;
    writePieces(out, channel, rows[1], from, rows[1].count);
    out.write(channel, "\r\n");
    writePieces(out, channel, rows[2], 0, rows[2].count);
    out.write(channel, "\r\n");
  }
}

}  // namespace

void writeConverted(Bulletin& bulletin, const LineColour& colour, std::string_view line) {
  constexpr size_t kPiece = 4096;
  for (size_t at = 0; at < line.size();) {
    const size_t end = colour.pieceEnd(line, at, kPiece);
    const std::string_view piece = line.substr(at, end - at);
    bulletin.out.composeBoth(
        colour.ansiRoom(piece.size()), piece.size(), [&colour, piece](char* ansi, char* plain) {
          const std::optional<LineColour::Sizes> sizes = colour.convert(piece, ansi, plain);
          return sizes ? DualWriter::Made{sizes->ansi, sizes->plain} : DualWriter::Made{};
        });
    at = end;
  }
}

std::optional<size_t> drawEntryBoxConverting(Bulletin& bulletin, const BoxStyle& style,
                                             std::string_view date, std::string_view headline,
                                             const LineColour& colour, size_t plainSize,
                                             long long width) {
  if (style.centred) return std::nullopt;
  if (style.numbered) bulletin.entryCounter += bulletin.settings.revEntryNumber.on ? -1 : 1;
  BoxLayout layout;
  uncentredBoxLayout(bulletin.tables, style, date, {}, {}, width, bulletin.entryCounter, layout);
  writeRowsUpTo(bulletin.out, layout, layout.headlinePiece);
  writeConverted(bulletin, colour, headline);
  writeRowsFrom(bulletin.out, layout, layout.headlinePiece + 1);
  return layout.plain[1].size + plainSize;
}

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
    } else {
      // A long date or headline: the pieces go as they are.
      writeRowsUpTo(bulletin.out, layout, BoxLayout::kMostPieces);
      writeRowsFrom(bulletin.out, layout, BoxLayout::kMostPieces);
    }
    return layout.plain[1].size;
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
