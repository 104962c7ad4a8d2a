// The two output files, open from the head lines to the closing prompt:
// channel 1 the ANSI file, channel 2 the plain file. Bytes go out as given;
// a line end is CR LF.
#pragma once

#include <memory>
#include <string_view>

#include "platform/files.h"

namespace gazetron {

class DualWriter {
 public:
  static constexpr int kAnsi = 1;
  static constexpr int kPlain = 2;

  void open(std::unique_ptr<OutputFile> ansi, std::unique_ptr<OutputFile> plain);
  void write(int channel, std::string_view text);
  void writeLine(int channel, std::string_view text);
  // Channel 1, then channel 2. Closing what is not open does nothing.
  void close();
  // For a run that is stopping anyway: closes without reporting errors.
  void closeQuietly() noexcept;
  bool isOpen() const { return ansi_ || plain_; }

 private:
  OutputFile* channel(int number) const;

  std::unique_ptr<OutputFile> ansi_;
  std::unique_ptr<OutputFile> plain_;
};

}  // namespace gazetron
