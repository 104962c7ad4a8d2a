// The news file held whole in memory for the run, lines numbered from 1.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace gazetron {

// A line separates entries when it equals the divider, or when its first
// three bytes (the whole line, if shorter) do. Exact bytes.
bool isDivider(std::string_view line, std::string_view divider);

class NewsLines {
 public:
  // Reads the file; false when it holds no data at all. Every line is kept,
  // however many there are.
  bool load(FileSystem& files, const std::string& name, const std::string& divider);
  void append(std::string line, const std::string& divider);

  // Empty for a number outside 1..count, and for a blanked line.
  const std::string& line(long long n) const;
  void blank(long long n);
  bool isDividerLine(long long n, const std::string& divider) const {
    return isDivider(line(n), divider);
  }

  long long count() const { return static_cast<long long>(lines_.size()); }
  // Loaded lines that contain the divider text anywhere, counted as loaded.
  long long dividerCount() const { return dividerCount_; }

  // The file as it stood when it was read, to tell whether it changed since.
  const FileStamp& stamp() const { return stamp_; }
  // Every line end of the file was a lone LF (a file edited on Unix).
  bool endsLinesWithLoneLf() const { return lineEnds_.loneLf > 0 && lineEnds_.crLf == 0; }

 private:
  std::vector<std::string> lines_;
  long long dividerCount_ = 0;
  FileStamp stamp_;
  LineEnds lineEnds_;
};

}  // namespace gazetron
