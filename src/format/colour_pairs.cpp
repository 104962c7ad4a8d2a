#include "format/colour_pairs.h"

#include <array>

#include "settings/settings.h"
#include "settings/tables.h"

namespace gazetron {

namespace {

// What the terminal holds after a sequence: colours in ANSI order (30-37).
struct Pen {
  int foreground = 7;
  int background = 0;
  bool bold = false;
  bool reverse = false;

  // The colours the text shows in, PC numbering.
  int shownText() const { return pcOf((reverse ? background : foreground) + (bold ? 8 : 0)); }
  int shownBackground() const { return pcOf(reverse ? foreground : background); }
  bool readable() const { return shownText() != shownBackground(); }

  // ANSI's colour order (black, red, green, brown, blue, magenta, cyan,
  // grey) into the PC's (black, blue, green, cyan, red, magenta, brown,
  // grey), bright forms alike.
  static int pcOf(int ansi) {
    static constexpr int kPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return kPc[ansi % 8] + (ansi >= 8 ? 8 : 0);
  }
};

// ESC "[" parameters "m": the parameters the table's sequences use.
Pen after(Pen pen, std::string_view sequence) {
  if (sequence.size() < 3 || sequence.back() != 'm') return pen;
  sequence = sequence.substr(2, sequence.size() - 3);
  while (true) {
    size_t end = sequence.find(';');
    std::string_view part = sequence.substr(0, end);
    int p = 0;
    for (char c : part) p = p * 10 + (c - '0');
    if (p == 0) {
      pen = Pen{};
    } else if (p == 1) {
      pen.bold = true;
    } else if (p == 7) {
      pen.reverse = true;
    } else if (p >= 30 && p <= 37) {
      pen.foreground = p - 30;
    } else if (p >= 40 && p <= 47) {
      pen.background = p - 40;
    }
    if (end == std::string_view::npos) break;
    sequence.remove_prefix(end + 1);
  }
  return pen;
}

enum Setting { kText, kDate, kBox, kHeader, kPress, kEnter, kSettings };

struct Colours {
  std::array<float, kSettings> value;  // by Setting
};

// For each setting, the colour its text and background share where the
// bulletin first uses it unreadably, or -1: the first entry after the head
// (which ends in the default colours), the entries after it (after the text
// colour), and the closing prompt after an entry or after the head alone.
std::array<int, kSettings> unreadableWhere(const FixedTables& tables, const Colours& c,
                                           bool prompt) {
  std::array<int, kSettings> shown;
  shown.fill(-1);
  auto use = [&](Pen pen, Setting s) {
    pen = after(pen, colourSequence(tables, c.value[s]));
    if (!pen.readable() && shown[s] < 0) shown[s] = pen.shownText();
    return pen;
  };
  Pen start{};
  for (int entry = 0; entry < 2; ++entry) {
    Pen pen = use(start, kBox);
    pen = use(pen, kDate);
    pen = use(pen, kHeader);
    pen = use(pen, kBox);
    start = use(pen, kText);
  }
  if (prompt) {
    for (Pen before : {Pen{}, start}) {
      Pen pen = use(before, kPress);
      pen = use(pen, kEnter);
      use(pen, kPress);
    }
  }
  return shown;
}

}  // namespace

std::string_view pcColourName(int colour) {
  static constexpr std::string_view kNames[16] = {
      "black",     "blue",          "green",     "cyan",       "red",         "magenta",
      "brown",     "light grey",    "dark grey", "light blue", "light green", "light cyan",
      "light red", "light magenta", "yellow",    "white"};
  return colour >= 0 && colour < 16 ? kNames[colour] : std::string_view{};
}

std::vector<UnreadableColour> unreadableColours(const FixedTables& tables, const Settings& s) {
  static constexpr std::string_view kKeywords[kSettings] = {
      "TEXTCOLOUR", "DATECOLOUR", "BOXCOLOUR", "HEADERCOLOUR", "PRESSCOLOUR", "ENTERCOLOUR"};
  // What each is offered instead, best first; light grey (a reset) always
  // shows.
  static constexpr int kOffered[kSettings][3] = {{7, 15, 7},  {11, 14, 7}, {9, 11, 7},
                                                 {14, 15, 7}, {10, 15, 7}, {12, 14, 7}};
  const Colours colours{
      {s.textColour, s.dateColour, s.boxColour, s.headerColour, s.pressColour, s.enterColour}};
  const bool prompt = s.enterPrompt.on;
  const std::array<int, kSettings> shown = unreadableWhere(tables, colours, prompt);
  std::vector<UnreadableColour> unreadable;
  for (int k = 0; k < kSettings; ++k) {
    if (shown[static_cast<size_t>(k)] < 0) continue;
    int readable = 7;
    for (int offer : kOffered[k]) {
      Colours tried = colours;
      tried.value[static_cast<size_t>(k)] = static_cast<float>(offer);
      if (unreadableWhere(tables, tried, prompt)[static_cast<size_t>(k)] < 0) {
        readable = offer;
        break;
      }
    }
    unreadable.push_back({kKeywords[k], colours.value[static_cast<size_t>(k)],
                          shown[static_cast<size_t>(k)], readable});
  }
  return unreadable;
}

}  // namespace gazetron
