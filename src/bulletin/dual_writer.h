// The two output files, open from the head lines to the closing prompt:
// channel 1 the ANSI file, channel 2 the plain file. Bytes go out as given;
// a line end is CR LF. Both may end with a SAUCE record. The ANSI bulletin
// can be written in two more forms as it goes: a web page and its UTF-8
// form, each made and written on a thread of its own while the walk goes
// on; a failure there is thrown by the next write that hands over a block,
// or by `close`. The entries can go to a feed too, which the walk feeds
// itself. All are replacements, put in place as one set
// (platform/replacement_set.h): the previous bulletins stay as they were
// until `close` has every new one on disk, and then all of them take their
// names, or (should a rename fail) none.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "bulletin/feed_form.h"
#include "format/sauce_record.h"
#include "platform/copy_bytes.h"
#include "platform/files.h"
#include "platform/page_block.h"

namespace gazetron {

class DualWriter {
 public:
  static constexpr int kAnsi = 1;
  static constexpr int kPlain = 2;

  DualWriter();
  ~DualWriter();
  DualWriter(const DualWriter&) = delete;
  DualWriter& operator=(const DualWriter&) = delete;

  void open(std::unique_ptr<ReplacementFile> ansi, std::unique_ptr<ReplacementFile> plain);
  // The ANSI bulletin's other forms, each into its own file; either may be
  // null. Before the first write.
  void alsoWrite(std::unique_ptr<ReplacementFile> html, std::string_view htmlTitle,
                 std::unique_ptr<ReplacementFile> utf8);
  // The feed of the entries, put in place with the bulletins; `feed()` is
  // null without one.
  void alsoWriteFeed(std::unique_ptr<FeedForm> feed) { feed_ = std::move(feed); }
  FeedForm* feed() { return feed_.get(); }
  // Channels 1 and 2 end with a SAUCE record of these fields (the ANSi
  // and the ASCII file type), counting what they are given. The other
  // forms do not have it. Before the first write.
  void endWithSauce(const std::string& title, const std::string& author, const std::string& group,
                    CalendarDate date);

  // Both inline: the walk writes every piece of every line through them.
  void write(int channel, std::string_view text) {
    Channel& to = channelOf(channel);
    if (text.size() <= room(to)) {
      copyIn(to, text);
      return;
    }
    writeInPieces(to, text);
  }
  void writeLine(int channel, std::string_view text) {
    Channel& to = channelOf(channel);
    if (text.size() + 2 <= room(to)) {
      copyIn(to, text);
      to.at[0] = '\r';
      to.at[1] = '\n';
      to.at += 2;
      return;
    }
    writeInPieces(to, text);
    writeInPieces(to, "\r\n");
  }
  // The most one `composeBoth` may make in a channel.
  static constexpr size_t kMostComposed = 1 << 16;
  struct Made {
    size_t ansi = 0;
    size_t plain = 0;
  };
  // Both forms of something made in place at the end of what the channels
  // hold: up to `mostAnsi` bytes in channel 1 and `mostPlain` in channel 2,
  // kMostComposed each at most. `make(char* ansi, char* plain)` writes them
  // from there on and returns how many it wrote to each, as a Made. What a
  // channel without a file is given goes nowhere.
  template <typename Make>
  void composeBoth(size_t mostAnsi, size_t mostPlain, Make&& make) {
    Channel& ansi = channels_[0];
    Channel& plain = channels_[1];
    if (mostAnsi > room(ansi)) makeRoom(ansi);
    if (mostPlain > room(plain)) makeRoom(plain);
    const Made made = make(ansi.at, plain.at);
    if (ansi.file) ansi.at += made.ansi;
    if (plain.file) plain.at += made.plain;
  }

  // The page ends here: what channel 1 takes from now on goes to the ANSI
  // file and its UTF-8 form only.
  void endPage();
  // Puts channel 1, then channel 2, then the page and the UTF-8 form in
  // place of the files they replace, as one set; on a throw every previous
  // bulletin is as it was (unless the error is PartlyReplaced) and the new
  // ones are gone. Closing what is not open does nothing.
  void close();
  // For a run that is stopping: the new files are thrown away and the
  // previous bulletins stay.
  void discard() noexcept;

 private:
  // A bulletin is written a few bytes at a time: they gather in a block
  // that goes to the file when it is full. A block is small enough that
  // its bytes are still in the processor's cache when the host copies them
  // to the file, and that the ANSI channel's blocks on their way through
  // its other forms' threads hold little.
  static constexpr size_t kBlockSize = 1 << 18;
  class Pool;
  struct Block;
  struct Channel {
    std::unique_ptr<ReplacementFile> file;
    std::shared_ptr<Block> block;
    char* at = nullptr;     // where the next byte goes
    char* limit = nullptr;  // the end of the room; `at` itself without a file
    SauceTally tally;       // when there is a record to end with
  };
  struct Sauce {
    std::string title, author, group;
    CalendarDate date;
  };

  Channel& channelOf(int channel) { return channels_[channel == kAnsi ? 0 : 1]; }
  static size_t room(const Channel& channel) {
    return static_cast<size_t>(channel.limit - channel.at);
  }
  static void copyIn(Channel& channel, std::string_view text) {
    copyBytes(channel.at, text.data(), text.size());
    channel.at += text.size();
  }
  // The slow ways: a block that fills on the way, or no file.
  void writeInPieces(Channel& channel, std::string_view text);
  void makeRoom(Channel& channel);
  // Gives the channel an empty block to gather in.
  void startBlock(Channel& channel);
  // The channel's file and block go; it writes nothing any more.
  void letGo(Channel& channel);
  // Hands what a channel gathered to its file, and the ANSI channel's to
  // its other forms too; the channel gathers anew. `last` when nothing but
  // the record comes to the file after it.
  void hand(Channel& channel, bool last = false);

  std::shared_ptr<Pool> pool_;  // before everything that holds its blocks
  Channel channels_[2];
  PageBlock scratch_[2];  // where a channel without a file is given room
  std::unique_ptr<Sauce> sauce_;
  std::unique_ptr<FeedForm> feed_;

 public:
  class OtherForm;  // the page's and the UTF-8 form's threads and file

 private:
  std::unique_ptr<OtherForm> page_;
  bool pageEnded_ = false;
  std::unique_ptr<OtherForm> utf8_;
};

}  // namespace gazetron
