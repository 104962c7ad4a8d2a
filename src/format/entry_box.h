// The three-row box that frames an entry's date and headline, in the
// built-in styles "1" to "6", the user-defined "U" and "T", uncentred or
// centred ("C"), with an optional running number. Pure: rows are strings.
#pragma once

#include <array>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gazetron {

struct FixedTables;
struct Settings;

struct BoxPieces {
  std::string topLeft;
  std::string topRight;
  std::string bottomLeft;
  std::string bottomRight;
  std::string leftSide;
  std::string rightSide;
  std::string leftJoin;
  std::string edgeFill;
};

enum class BoxFamily { Closed, Rule, None };

// Everything the boxes of one run share, built once from the settings.
struct BoxStyle {
  std::string type;  // the box type letter
  bool centred = false;
  BoxFamily family = BoxFamily::None;
  BoxPieces pieces;
  std::string boxColour;   // the colourTable sequences of BOXCOLOUR, DATECOLOUR
  std::string dateColour;  // and HEADERCOLOUR
  std::string headerColour;
  bool numbered = false;  // ENTRYNUMBER: each box shows its running number

  // The fixed stretches of an uncentred box's rows, joined once for the run.
  struct Stretches {
    std::string topLead;        // up to the edge
    std::string middleLead;     // up to the date
    std::string afterDate;      // up to the headline
    std::string afterHeadline;  // the right side
    std::string bottomLead;     // up to the edge
  };
  Stretches ansi;
  Stretches plain;

  // Whole stretches of an uncentred box's rows, each joined once for the
  // run: the top and bottom rows by the length of their edge (0 to the edge
  // fill's length, when that is short), and what follows the headline by
  // the box's width (0 to kWidths - 1).
  static constexpr long long kWidths = 81;
  // Rows of one kind by their number, each joined from its pieces the
  // first time it is asked for: a board's boxes come in a few widths of
  // the hundreds there could be.
  class JoinedRows {
   public:
    void resize(size_t rows) { rows_.assign(rows, std::nullopt); }
    size_t size() const { return rows_.size(); }
    // Row `row`, joined from `pieces` the first time it is asked for.
    std::string_view row(size_t row, std::initializer_list<std::string_view> pieces) const {
      const std::optional<std::string>& joined = rows_[row];
      return joined ? std::string_view(*joined) : join(row, pieces);
    }

   private:
    std::string_view join(size_t row, std::initializer_list<std::string_view> pieces) const;

    // Filled in as rows are asked for; a row once joined stays where it is.
    mutable std::vector<std::optional<std::string>> rows_;
  };
  struct Joined {
    JoinedRows top;
    JoinedRows bottom;
    JoinedRows afterHeadline;
  };
  Joined ansiJoined;
  Joined plainJoined;
};

BoxStyle boxStyle(const FixedTables& tables, const Settings& settings);

struct BoxRows {
  std::array<std::string, 3> ansi;
  std::array<std::string, 3> plain;
};

// The rows of one box. `width` is the date's length + the plain headline's
// length + 4; `entryNumber` is shown when the style is numbered.
BoxRows entryBoxRows(const FixedTables& tables, const BoxStyle& style, const std::string& date,
                     const std::string& headlineAnsi, const std::string& headlinePlain,
                     long long width, long long entryNumber);
// The same into `rows`, whose strings keep their room from box to box.
void entryBoxRows(const FixedTables& tables, const BoxStyle& style, std::string_view date,
                  std::string_view headlineAnsi, std::string_view headlinePlain, long long width,
                  long long entryNumber, BoxRows& rows);

// The rows of an uncentred box as pieces end to end: the bytes that
// entryBoxRows joins, for a writer that copies them out itself. The pieces
// show the style's stretches, the texts given and the layout's own number
// text, so a layout is filled where it stays.
struct BoxLayout {
  static constexpr size_t kMostPieces = 8;
  struct Row {
    struct Piece {
      const char* data;
      size_t size;
    };
    Piece pieces[kMostPieces];  // the first `count` of them; the rest unset
    size_t count = 0;
    size_t size = 0;
    void add(std::string_view piece) {
      pieces[count++] = {piece.data(), piece.size()};
      size += piece.size();
    }
  };
  std::array<Row, 3> ansi;
  std::array<Row, 3> plain;
  size_t headlinePiece = 0;  // which piece of a middle row is the headline
  char tag[32];              // "(001)"

  BoxLayout() = default;
  BoxLayout(const BoxLayout&) = delete;
  BoxLayout& operator=(const BoxLayout&) = delete;
};

// The layout of one box, with the arguments of entryBoxRows; false for a
// centred style, whose rows only entryBoxRows makes.
bool uncentredBoxLayout(const FixedTables& tables, const BoxStyle& style, std::string_view date,
                        std::string_view headlineAnsi, std::string_view headlinePlain,
                        long long width, long long entryNumber, BoxLayout& layout);

// A running number as a box shows it: at least three digits.
std::string entryNumberText(long long counter);

}  // namespace gazetron
