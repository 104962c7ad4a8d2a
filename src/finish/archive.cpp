#include "finish/archive.h"

#include "format/encoding.h"
#include "platform/cp437.h"
#include "platform/forward_lines.h"
#include "settings/settings.h"

namespace gazetron {

namespace {

// The divider as a UTF-8 file holds it: each byte above 0x7F as the
// character whose CP437 form it is, so that it reads back as the divider.
std::string utf8Divider(std::string_view divider) {
  std::string out;
  for (char c : divider) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out.push_back(c);
    } else {
      out.append(cp437Glyph(byte));
    }
  }
  return out;
}

}  // namespace

Archive::Archive(FileSystem& files, const Settings& settings, const NewsFile& news)
    : files_(files),
      name_(settings.archiveFileName),
      divider_(settings.divider),
      utf8_(news.encoding().utf8),
      lineEnd_(news.endsLinesWithLoneLf() ? "\n" : "\r\n") {
  stamp_ = files_.stamp(name_);
  if (stamp_.exists) {
    old_ = files_.openRead(name_);
    stamp_ = old_->stamp();
  }
  replacement_ = files_.openReplacement(name_, Keep::OwnerAndMode);
  copyOld();
  if (empty_ && stamp_.size == 0 && utf8_ && news.encoding().byteOrderMark) {
    replacement_->write(kByteOrderMark);
  }
}

Archive::~Archive() = default;

void Archive::copyOld() {
  if (!old_) return;
  ForwardLines lines(*old_, stamp_.size);
  Line cut;
  std::string last;
  for (long long n = 1; lines.next(cut); ++n) {
    replacement_->write(cut.text);
    switch (cut.end) {
      case LineEnd::CrLf:
        replacement_->write("\r\n");
        break;
      case LineEnd::LoneLf:
        replacement_->write("\n");
        break;
      case LineEnd::None:
        break;
    }
    std::string_view text = n == 1 ? withoutByteOrderMark(cut.text) : cut.text;
    if (n > 1 || !text.empty() || cut.end != LineEnd::None) empty_ = false;
    endsWithLineEnd_ = cut.end != LineEnd::None;
    last.assign(text);
  }
  if (empty_) return;
  // The archive's lines are read as the news file's are.
  const std::string lastLine =
      utf8_ ? utf8FileLineToCp437(last, 2, FileEncoding{true, false, true}).text : last;
  endsWithDivider_ = isDivider(lastLine, divider_);
}

void Archive::writeDivider() {
  replacement_->write(utf8_ ? utf8Divider(divider_) : divider_);
  replacement_->write(lineEnd_);
}

void Archive::line(std::string_view bytes, std::string_view end) {
  if (!started_) {
    // An empty archive (perhaps its byte-order mark alone) has no last
    // line to close.
    if (!empty_ && !endsWithLineEnd_) replacement_->write(lineEnd_);
    if (!empty_ && !endsWithDivider_) writeDivider();
    started_ = true;
  }
  replacement_->write(bytes);
  replacement_->write(end.empty() ? std::string_view(lineEnd_) : end);
}

void Archive::runEnds(bool closed) {
  if (!closed) writeDivider();
}

bool Archive::unchanged() { return files_.stamp(name_) == stamp_; }

size_t Archive::readAdded(std::uint64_t offset, char* block, size_t size) {
  if (!old_) return 0;
  return old_->readAt(stamp_.size + offset, block, size);
}

}  // namespace gazetron
