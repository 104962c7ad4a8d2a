// The finished ANSI file shown on the console a page at a time. A small
// interpreter of the sequences this program writes, not a general ANSI
// terminal.
#pragma once

#include <string>
#include <string_view>

namespace gazetron {

class Console;
struct FixedTables;
struct Platform;
struct Settings;

// Console colours from the preview's colour numbers: a foreground of 32 or
// more keeps its blink and its colour, below 0 becomes 0; a background below
// 0 becomes 0, above 15 is taken modulo 8.
int previewForeground(long long foreground);
int previewBackground(long long background);

class PreviewInterpreter {
 public:
  PreviewInterpreter(Console& console, const FixedTables& tables, double textColour);

  // Shows one line of the file (without its line end), after the line end
  // that the caller writes first.
  void showLine(std::string_view line);

  long long foreground() const { return foreground_; }
  long long background() const { return background_; }

 private:
  // The colour number 1-23 whose sequence is the rest up to its first "m",
  // or 0; the bytes up to that "m" are used up either way.
  int lookUpColour(std::string_view line, size_t& at) const;
  void setColours(long long foreground, long long background);

  Console& console_;
  const FixedTables& tables_;
  long long textColour_;
  long long foreground_ = 0;
  long long background_ = 0;
  bool reverse_ = false;
};

// Runs when PREVIEW is "Y"; waits for a key after every 24 lines and at the
// end.
void showPreview(Platform& platform, const Settings& settings, const FixedTables& tables,
                 const std::string& ansiFileName);

}  // namespace gazetron
