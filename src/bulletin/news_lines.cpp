#include "bulletin/news_lines.h"

namespace gazetron {

namespace {
const std::string kEmpty;
}

bool isDivider(std::string_view line, std::string_view divider) {
  return line == divider || line.substr(0, 3) == divider;
}

bool NewsLines::load(FileSystem& files, const std::string& name, const std::string& divider) {
  lines_.clear();
  dividerCount_ = 0;
  auto in = files.openRead(name);
  stamp_ = in->stamp();
  if (in->atEnd()) return false;
  while (!in->atEnd()) append(in->readLine(), divider);
  lineEnds_ = in->lineEnds();
  return true;
}

void NewsLines::append(std::string line, const std::string& divider) {
  bool holdsDivider = divider.empty() ? !line.empty() : line.find(divider) != std::string::npos;
  if (holdsDivider) ++dividerCount_;
  lines_.push_back(std::move(line));
}

const std::string& NewsLines::line(long long n) const {
  if (n < 1 || n > count()) return kEmpty;
  return lines_[static_cast<size_t>(n - 1)];
}

void NewsLines::blank(long long n) {
  if (n >= 1 && n <= count()) lines_[static_cast<size_t>(n - 1)].clear();
}

}  // namespace gazetron
