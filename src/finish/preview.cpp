#include "finish/preview.h"

#include "format/sauce_record.h"
#include "platform/forward_lines.h"
#include "platform/platform.h"
#include "settings/numbers.h"
#include "settings/settings.h"
#include "settings/tables.h"

namespace gazetron {

namespace {

constexpr char kEsc = '\x1b';

}  // namespace

int previewForeground(long long foreground) {
  if (foreground < 0) return 0;
  if (foreground >= 32) return static_cast<int>(16 + foreground % 16);
  return static_cast<int>(foreground);
}

int previewBackground(long long background) {
  if (background < 0) return 0;
  if (background > 15) return static_cast<int>(background % 8);
  return static_cast<int>(background);
}

PreviewInterpreter::PreviewInterpreter(Console& console, const FixedTables& tables,
                                       double textColour)
    : console_(console),
      tables_(tables),
      textColour_(previewForeground(roundClamped(textColour))) {}

void PreviewInterpreter::setColours(long long foreground, long long background) {
  console_.setColours(previewForeground(foreground), previewBackground(background));
}

int PreviewInterpreter::lookUpColour(std::string_view line, size_t& at) const {
  size_t m = line.find('m', at);
  if (m == std::string_view::npos) return 0;
  std::string_view sequence = line.substr(at, m + 1 - at);
  at = m + 1;
  for (int n = 1; n <= 23; ++n) {
    if (sequence == tables_.colourTable[static_cast<size_t>(n)]) return n;
  }
  return 0;
}

void PreviewInterpreter::showLine(std::string_view line) {
  size_t at = 0;
  while (at < line.size()) {
    if (line[at] != kEsc) {
      size_t esc = line.find(kEsc, at);
      if (esc == std::string_view::npos) {
        console_.write(line.substr(at));
        return;
      }
      console_.write(line.substr(at, esc - at));
      at = esc;
      continue;
    }
    std::string_view four = line.substr(at, 4);
    bool exactly = line.size() - at == 4;
    if (four == "\x1b[5m") {
      if (exactly) {
        setColours(textColour_ + 16, background_);
        return;
      }
      setColours(foreground_ + 16, background_);
      at += 4;
    } else if (four == "\x1b[1B") {
      if (exactly) return;
      console_.writeLine("");
      at += 4;
    } else if (four == "\x1b[0m") {
      foreground_ = textColour_;
      background_ = 0;
      setColours(textColour_, 0);
      if (exactly) return;
      at += 4;
    } else if (line.find('m', at) == std::string_view::npos) {
      // A sequence that can never end: what is left is shown as text.
      console_.write(line.substr(at));
      return;
    } else if (four == "\x1b[7m" || four == "\x1b[7;") {
      if (four == "\x1b[7m") {
        at += 4;
        reverse_ = true;
      }
      if (int n = lookUpColour(line, at)) background_ = n;
      if (int n = lookUpColour(line, at)) foreground_ = n;
      if (reverse_) {
        reverse_ = false;
        background_ -= 8;
      }
      if (background_ >= 16) background_ -= 16;
      setColours(foreground_, background_);
    } else {
      if (int n = lookUpColour(line, at)) foreground_ = n;
      setColours(foreground_, 0);
    }
  }
}

namespace {

// The bulletin without the SAUCE record it ends with, when it has one.
std::uint64_t shownSize(InputFile& in, const Settings& settings) {
  const std::uint64_t size = in.stamp().size;
  if (!settings.sauceRecord.on || size < kSauceLength) return ForwardLines::kWholeFile;
  char start[8];
  if (in.readAt(size - kSauceLength, start, sizeof start) != sizeof start ||
      std::string_view(start, sizeof start) !=
          "\x1A"
          "SAUCE00") {
    return ForwardLines::kWholeFile;
  }
  return size - kSauceLength;
}

}  // namespace

void showPreview(Platform& platform, const Settings& settings, const FixedTables& tables,
                 const std::string& ansiFileName) {
  if (!settings.preview.on) return;
  Console& console = platform.console;
  console.setColours(0, 0);
  console.clear();
  PreviewInterpreter interpreter(console, tables, settings.textColour);
  {
    // Let go before the last wait, which may be long.
    auto in = platform.files.openRead(ansiFileName);
    ForwardLines lines(*in, shownSize(*in, settings));
    for (long long pass = 1; !lines.atEnd(); ++pass) {
      if (pass % kScreenRows == 0) {
        console.waitForKey();
        continue;
      }
      console.writeLine("");
      Line line;
      lines.next(line);
      size_t start = line.text.find_first_not_of("\x02\x0C");
      if (start == std::string_view::npos) continue;
      interpreter.showLine(line.text.substr(start));
    }
  }
  console.waitForKey();
}

}  // namespace gazetron
