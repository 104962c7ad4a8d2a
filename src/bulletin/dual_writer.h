// The two output files, open from the head lines to the closing prompt:
// channel 1 the ANSI file, channel 2 the plain file. Bytes go out as given;
// a line end is CR LF. Both are replacements: the previous bulletins stay
// as they were until `close` puts the new ones in place together.
#pragma once

#include <memory>
#include <string_view>

#include "platform/files.h"

namespace gazetron {

class DualWriter {
 public:
  static constexpr int kAnsi = 1;
  static constexpr int kPlain = 2;

  void open(std::unique_ptr<ReplacementFile> ansi, std::unique_ptr<ReplacementFile> plain);
  void write(int channel, std::string_view text);
  void writeLine(int channel, std::string_view text);
  // Puts channel 1, then channel 2, in place of the files they replace.
  // Closing what is not open does nothing.
  void close();
  // For a run that is stopping: the new files are thrown away and the
  // previous bulletins stay.
  void discard() noexcept;
  bool isOpen() const { return ansi_ || plain_; }

 private:
  ReplacementFile* channel(int number) const;

  std::unique_ptr<ReplacementFile> ansi_;
  std::unique_ptr<ReplacementFile> plain_;
};

}  // namespace gazetron
