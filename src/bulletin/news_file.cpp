#include "bulletin/news_file.h"

#include <algorithm>

#include "platform/forward_lines.h"
#include "platform/line_count.h"

namespace gazetron {

namespace {

bool holdsDivider(std::string_view line, const std::string& divider) {
  return divider.empty() ? !line.empty() : line.find(divider) != std::string_view::npos;
}

}  // namespace

NewsFile::NewsFile() = default;
NewsFile::~NewsFile() = default;

bool NewsFile::open(FileSystem& files, const std::string& name, const NewsReading& reading) {
  window_.reset();
  file_.reset();
  layout_ = {};
  dividerCount_ = 0;
  crLfEnds_ = 0;
  loneLfEnds_ = 0;
  stamp_ = {};
  held_ = false;
  unmapped_.clear();
  unmappedCount_ = 0;
  dropped_.clear();
  name_ = name;
  divider_ = reading.divider;
  file_ = files.openRead(name);
  stamp_ = file_->stamp();
  layout_.blockSize = std::max<size_t>(reading.blockSize, 1);

  Utf8Detector detector;
  auto detect = [&detector](std::string_view block) { detector.feed(block); };
  auto detectUnlessAscii = [&detector](std::string_view block, bool ascii) {
    if (ascii) {
      detector.feedAscii(block.size());
    } else {
      detector.feed(block);
    }
  };
  long long rawDividers = 0;
  if (reading.countDividers) {
    LineEnd lastEnd = LineEnd::None;
    ForwardLines lines(*file_, stamp_.size, layout_.blockSize, detect);
    for (Line line; lines.next(line);) {
      ++layout_.count;
      if (line.end == LineEnd::CrLf) ++crLfEnds_;
      if (line.end == LineEnd::LoneLf) ++loneLfEnds_;
      if (holdsDivider(line.text, reading.divider)) ++rawDividers;
      lastEnd = line.end;
    }
    // What was read is the file, should it have been cut short since it
    // was opened.
    layout_.size = lines.bytesRead();
    layout_.endsWithLf = lastEnd != LineEnd::None;
  } else {
    // A news file of one block is read once: the window takes the block.
    const LineEndCounter counted =
        countLines(*file_, stamp_.size, layout_.blockSize, detectUnlessAscii, &whole_);
    held_ = stamp_.size <= layout_.blockSize;
    layout_.size = counted.bytes();
    layout_.count = counted.lines();
    layout_.endsWithLf = counted.endsWithLineFeed();
    crLfEnds_ = counted.crLfEnds();
    loneLfEnds_ = counted.loneLfEnds();
  }
  if (layout_.count == 0) {
    file_.reset();
    return false;
  }
  layout_.encoding = detector.result();
  dividerCount_ = rawDividers;
  if (!layout_.encoding.utf8 || !(reading.countDividers || reading.listUnmapped)) return true;

  // The lines as the walk will see them.
  dividerCount_ = 0;
  ForwardLines lines(*file_, layout_.size, layout_.blockSize);
  Line bytes;
  std::string text;
  for (long long n = 1; n <= layout_.count && lines.next(bytes); ++n) {
    if (!reading.listUnmapped) {
      text.resize(bytes.text.size());
      text.resize(utf8FileLineToCp437At(bytes.text, n, layout_.encoding, text.data()));
      if (holdsDivider(text, reading.divider)) ++dividerCount_;
      continue;
    }
    Cp437Line line = utf8FileLineToCp437(bytes.text, n, layout_.encoding);
    if (reading.countDividers && holdsDivider(line.text, reading.divider)) ++dividerCount_;
    for (const UnmappedCharacter& character : line.unmapped) {
      if (unmapped_.size() < kUnmappedListed) unmapped_.push_back({n, character});
      ++unmappedCount_;
    }
  }
  return true;
}

void NewsFile::close() {
  window_.reset();
  file_.reset();
}

bool NewsFile::changedSinceOpened(FileSystem& files) {
  return (window_ && window_->changed()) || files.stamp(name_) != stamp_;
}

void NewsFile::readFrom(Direction direction) {
  window_.reset();
  if (!file_) return;
  window_ = std::make_unique<NewsWindow>(*file_, layout_, direction,
                                         held_ ? std::move(whole_) : PageBlock{});
  held_ = false;
}

void NewsFile::forgetAfter(long long n) {
  if (window_) window_->forgetAfter(n);
}

void NewsFile::forgetBefore(long long n) {
  if (window_) window_->forgetBefore(n);
}

void NewsFile::drop(long long first, long long last) {
  first = std::max(first, 1LL);
  last = std::min(last, layout_.count);
  if (first > last) return;
  // Walks drop entries in order, so a run of expired entries is one range.
  if (!dropped_.empty()) {
    auto& [lastFirst, lastLast] = dropped_.back();
    if (first <= lastLast + 1 && last >= lastFirst - 1) {
      lastFirst = std::min(lastFirst, first);
      lastLast = std::max(lastLast, last);
      return;
    }
  }
  dropped_.emplace_back(first, last);
}

bool NewsFile::isDropped(long long n) const {
  return std::any_of(dropped_.begin(), dropped_.end(),
                     [n](const auto& range) { return n >= range.first && n <= range.second; });
}

namespace {

std::string_view endBytes(LineEnd end) {
  switch (end) {
    case LineEnd::CrLf:
      return "\r\n";
    case LineEnd::LoneLf:
      return "\n";
    case LineEnd::None:
      break;
  }
  return {};
}

}  // namespace

void NewsFile::copyKept(OutputFile& out, std::string_view lineEnd, DroppedLines* droppedTo) {
  if (!file_) return;
  std::vector<std::pair<long long, long long>> dropped = dropped_;
  std::sort(dropped.begin(), dropped.end());
  auto next = dropped.begin();

  const bool byteOrderMark = layout_.encoding.utf8 && layout_.encoding.byteOrderMark;
  // The mark goes before the first line that stays: a file with no line
  // left stays empty.
  bool markOwed = byteOrderMark;
  ForwardLines lines(*file_, layout_.size, layout_.blockSize);
  Line cut;
  for (long long n = 1; n <= layout_.count && lines.next(cut); ++n) {
    while (next != dropped.end() && next->second < n) ++next;
    std::string_view line = cut.text;
    if (n == 1 && byteOrderMark) line = withoutByteOrderMark(line);
    if (next != dropped.end() && next->first <= n) {
      if (droppedTo == nullptr) continue;
      droppedTo->line(line, endBytes(cut.end));
      bool nextDropped = false;
      for (auto range = next; range != dropped.end() && range->first <= n + 1; ++range) {
        nextDropped = nextDropped || range->second >= n + 1;
      }
      if (nextDropped && n < layout_.count) continue;
      // A divider as the walk tells one: a UTF-8 line in its CP437 form.
      droppedTo->runEnds(
          layout_.encoding.utf8
              ? isDivider(utf8FileLineToCp437(cut.text, n, layout_.encoding).text, divider_)
              : isDivider(line, divider_));
      continue;
    }
    if (markOwed) out.write(kByteOrderMark);
    markOwed = false;
    out.write(line);
    out.write(lineEnd);
  }
}

size_t NewsFile::readAdded(std::uint64_t offset, char* block, size_t size) {
  if (!file_) return 0;
  return file_->readAt(stamp_.size + offset, block, size);
}

}  // namespace gazetron
