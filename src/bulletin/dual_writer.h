// The two output files, open from the head lines to the closing prompt:
// channel 1 the ANSI file, channel 2 the plain file. Bytes go out as given;
// a line end is CR LF. Both are replacements: the previous bulletins stay
// as they were until `close` puts the new ones in place together.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace gazetron {

class DualWriter {
 public:
  static constexpr int kAnsi = 1;
  static constexpr int kPlain = 2;

  void open(std::unique_ptr<ReplacementFile> ansi, std::unique_ptr<ReplacementFile> plain);
  void write(int channel, std::string_view text) {
    if (Channel* to = openChannel(channel)) to->gather(text);
  }
  void writeLine(int channel, std::string_view text) {
    if (Channel* to = openChannel(channel)) {
      to->gather(text);
      to->gather("\r\n");
    }
  }
  // Puts channel 1, then channel 2, in place of the files they replace.
  // Closing what is not open does nothing.
  void close();
  // For a run that is stopping: the new files are thrown away and the
  // previous bulletins stay.
  void discard() noexcept;
  bool isOpen() const { return channels_[0].file || channels_[1].file; }

 private:
  // A bulletin is written a few bytes at a time: they gather here and go
  // to the file a large block at a time.
  struct Channel {
    static constexpr size_t kBlockSize = 1 << 20;
    std::unique_ptr<ReplacementFile> file;
    std::string gathered;

    void gather(std::string_view text) {
      gathered.append(text);
      if (gathered.size() >= kBlockSize) hand();
    }
    void hand();
  };

  Channel* openChannel(int number) {
    Channel& channel = channels_[number == kAnsi ? 0 : 1];
    return channel.file ? &channel : nullptr;
  }

  Channel channels_[2];
};

}  // namespace gazetron
