// The preview interpreter on any ANSI file and any TEXTCOLOUR. Input: four
// bytes of TEXTCOLOUR (a float's bit pattern), then the file.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "console_check.h"
#include "finish/preview.h"
#include "settings/tables.h"

using gazetron::fuzzing::isSubsequence;

namespace {

const gazetron::FixedTables& tables() {
  static const gazetron::FixedTables t = gazetron::buildFixedTables();
  return t;
}

// Keeps what one line puts on the screen, besides checking its colours.
class LineScreen : public gazetron::fuzzing::CheckedScreen {
 public:
  void write(std::string_view text) override {
    shown += text;
    CheckedScreen::write(text);
  }
  // The screen writes the text through write() itself.
  void writeLine(std::string_view text) override {
    ++lineEnds;
    CheckedScreen::writeLine(text);
  }

  std::string shown;
  size_t lineEnds = 0;
};

size_t occurrences(std::string_view text, std::string_view what) {
  size_t count = 0;
  for (size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1)) {
    ++count;
  }
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  float textColour;
  std::memcpy(&textColour, data, sizeof textColour);
  std::string_view file(reinterpret_cast<const char*>(data) + 4, size - 4);

  LineScreen screen;
  gazetron::PreviewInterpreter interpreter(screen, tables(), textColour);
  while (!file.empty()) {
    // As the preview reads the file: lines up to LF, one CR before it
    // dropped, the clear-screen bytes at a line's start skipped.
    size_t end = file.find('\n');
    std::string_view line = file.substr(0, end);
    file = end == std::string_view::npos ? std::string_view{} : file.substr(end + 1);
    if (end != std::string_view::npos && !line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    size_t start = line.find_first_not_of("\x02\x0C");
    if (start == std::string_view::npos) continue;
    line.remove_prefix(start);

    screen.shown.clear();
    screen.lineEnds = 0;
    interpreter.showLine(line);
    FUZZ_CHECK(isSubsequence(screen.shown, line), "the preview shows only the line's own bytes");
    FUZZ_CHECK(screen.lineEnds <= occurrences(line, "\x1b[1B"),
               "the preview starts a row only for a cursor-down sequence");
  }
  return 0;
}
