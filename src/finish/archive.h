// The archive of expired entries (ARCHIVE): the entries that leave the
// news file go to its end, in the news file's order and byte for byte as
// the operator wrote them, so that the archive is itself a news file the
// program can read. Its new contents are made as a replacement, which the
// rewrite puts in place together with the news file's (one set: both new
// or both as they were).
//
// What the archive held stays as it was, except that a last line without a
// line end gets one and a last line that is no divider is followed by the
// DIVIDER line, so that the first entry added starts an entry of its own.
// Every run of lines added ends with a divider too: an entry the news file
// did not close (the last one, with no divider after it) gets the DIVIDER
// line. The lines added keep their own line ends; the ones the archive
// adds end as the news file's rewritten lines do (CR LF, or a lone LF in a
// file of lone LFs). A new or empty archive of a UTF-8 news file that has a
// byte-order mark begins with one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "bulletin/news_file.h"
#include "platform/files.h"

namespace gazetron {

struct Settings;

class Archive : public DroppedLines {
 public:
  // Opens the archive as it stands (a missing one is an empty one) and its
  // replacement, and copies what it holds into the replacement. `news`
  // must be open; `files` must outlive the archive.
  Archive(FileSystem& files, const Settings& settings, const NewsFile& news);
  ~Archive() override;

  ReplacementFile& replacement() { return *replacement_; }

  void line(std::string_view bytes, std::string_view end) override;
  void runEnds(bool closed) override;

  // The archive's name still leads to the file as it was when it was
  // opened (or to none, as then).
  bool unchanged();
  // Lets the old file go, for a host that cannot replace an open file.
  void close() { old_.reset(); }
  // Up to `size` bytes, from `offset` on, of what reached the end of the
  // old archive after it was opened (see NewsFile::readAdded).
  size_t readAdded(std::uint64_t offset, char* block, size_t size);

 private:
  void copyOld();
  void writeDivider();

  FileSystem& files_;
  const std::string& name_;
  const std::string& divider_;
  const bool utf8_;
  const std::string lineEnd_;
  FileStamp stamp_;
  std::unique_ptr<InputFile> old_;
  std::unique_ptr<ReplacementFile> replacement_;
  // How the old archive ends: it holds nothing (or a byte-order mark
  // alone), its last line has a line end, its last line is a divider.
  bool empty_ = true;
  bool endsWithLineEnd_ = true;
  bool endsWithDivider_ = true;
  // The first line has been added, after what the old end needed.
  bool started_ = false;
};

}  // namespace gazetron
