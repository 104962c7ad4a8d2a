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

#include <memory>
#include <string>
#include <string_view>

#include "bulletin/feed_form.h"
#include "format/sauce_record.h"
#include "platform/files.h"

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

  void write(int channel, std::string_view text) {
    Channel& to = channels_[channel == kAnsi ? 0 : 1];
    if (!to.file) return;
    to.gathered.append(text);
    if (to.gathered.size() >= kBlockSize) hand(to);
  }
  void writeLine(int channel, std::string_view text) {
    write(channel, text);
    write(channel, "\r\n");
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
  // A bulletin is written a few bytes at a time: they gather here and go
  // to the file a large block at a time.
  static constexpr size_t kBlockSize = 1 << 20;
  struct Channel {
    std::unique_ptr<ReplacementFile> file;
    std::string gathered;
    SauceTally tally;  // when there is a record to end with
  };
  struct Sauce {
    std::string title, author, group;
    CalendarDate date;
  };

  // Hands what a channel gathered to its file, and the ANSI channel's to
  // its other forms too.
  void hand(Channel& channel);

  Channel channels_[2];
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
