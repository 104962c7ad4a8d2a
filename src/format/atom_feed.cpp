#include "format/atom_feed.h"

#include <cstdio>

#include "platform/cp437.h"
#include "settings/settings.h"

namespace gazetron {

namespace {

constexpr std::string_view kTaggingDate = "2000";

bool isAsciiLetterOrDigit(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}
char lowerCased(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// Each byte's glyph in UTF-8; printable ASCII and the tab stand for
// themselves.
void appendGlyphs(std::string& out, std::string_view cp437) {
  for (char c : cp437) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 0x20 && byte < 0x7F) || byte == '\t') {
      out.push_back(c);
    } else {
      out.append(cp437Glyph(byte));
    }
  }
}

// Percent-encoded UTF-8, every byte but the letters, digits and the
// characters in `kept`.
void appendPercentEncoded(std::string& out, std::string_view utf8, std::string_view kept) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (char c : utf8) {
    if (isAsciiLetterOrDigit(c) || kept.find(c) != std::string_view::npos) {
      out.push_back(c);
      continue;
    }
    const auto byte = static_cast<unsigned char>(c);
    out.push_back('%');
    out.push_back(kHex[byte >> 4]);
    out.push_back(kHex[byte & 0x0F]);
  }
}

// A host name of the DNS: labels of letters, digits and "-", between dots.
bool isDnsName(std::string_view host) {
  if (host.empty()) return false;
  size_t label = 0;
  for (size_t i = 0; i <= host.size(); ++i) {
    if (i == host.size() || host[i] == '.') {
      if (label == 0 || host[i - 1] == '-' || host[i - label] == '-') return false;
      label = 0;
      continue;
    }
    if (!isAsciiLetterOrDigit(host[i]) && host[i] != '-') return false;
    ++label;
  }
  return true;
}

// HOST and BOARD of the ids, from the page's address and the bulletin's
// name.
std::string feedId(std::string_view url, std::string_view board) {
  std::string host = "localhost";
  std::string path;
  size_t scheme = url.find("://");
  if (scheme != std::string_view::npos) {
    std::string_view rest = url.substr(scheme + 3);
    size_t end = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, end);
    if (size_t user = authority.rfind('@'); user != std::string_view::npos) {
      authority.remove_prefix(user + 1);
    }
    if (size_t port = authority.rfind(':'); port != std::string_view::npos) {
      authority = authority.substr(0, port);
    }
    if (!authority.empty() && authority.back() == '.') authority.remove_suffix(1);
    std::string named;
    for (char c : authority) named.push_back(lowerCased(c));
    if (isDnsName(named)) {
      host = named;
      std::string_view rawPath =
          end == std::string_view::npos ? std::string_view{} : rest.substr(end);
      rawPath = rawPath.substr(0, rawPath.find_first_of("?#"));
      while (!rawPath.empty() && rawPath.front() == '/') rawPath.remove_prefix(1);
      std::string utf8;
      appendGlyphs(utf8, rawPath);
      appendPercentEncoded(path, utf8, "-._~!$&'()*+,;=:@/%");
    }
  }
  if (path.empty()) {
    std::string utf8;
    appendGlyphs(utf8, board.substr(board.find_last_of("\\/:") + 1));
    appendPercentEncoded(path, utf8, "-._~");
  }
  return "tag:" + host + "," + std::string(kTaggingDate) + ":" + path;
}

std::uint64_t hashed(std::string_view text) {
  std::uint64_t hash = 14695981039346656037ull;
  for (char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

}  // namespace

void appendXmlText(std::string& out, std::string_view cp437) {
  size_t start = 0;
  for (size_t i = 0; i < cp437.size(); ++i) {
    const char* escape = nullptr;
    switch (cp437[i]) {
      case '&':
        escape = "&amp;";
        break;
      case '<':
        escape = "&lt;";
        break;
      case '>':
        escape = "&gt;";
        break;
      case '"':
        escape = "&quot;";
        break;
      default:
        continue;
    }
    appendGlyphs(out, cp437.substr(start, i - start));
    out.append(escape);
    start = i + 1;
  }
  appendGlyphs(out, cp437.substr(start));
}

std::string feedTime(CalendarDate date, int offsetMinutes) {
  const char sign = offsetMinutes < 0 ? '-' : '+';
  int offset = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
  offset %= 24 * 60;
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT00:00:00%c%02d:%02d", date.year % 10000,
                date.month % 100, date.day % 100, sign, offset / 60, offset % 60);
  return text;
}

std::optional<CalendarDate> calendarDay(std::int64_t number) {
  if (number < 101 || number > 99991231) return std::nullopt;
  const CalendarDate date{static_cast<int>(number / 10000), static_cast<int>(number / 100 % 100),
                          static_cast<int>(number % 100)};
  if (date.month < 1 || date.month > 12) return std::nullopt;
  if (date.day < 1 || date.day > daysInMonth(date.year, date.month)) return std::nullopt;
  return date;
}

AtomFeed::AtomFeed(const FeedHead& head)
    : title_(trimmedBlanks(head.title)),
      author_(trimmedBlanks(head.author)),
      url_(trimmedBlanks(head.url)),
      id_(feedId(trimmedBlanks(head.url), head.board)) {}

void AtomFeed::start(std::string& out) {
  const size_t before = out.size();
  out.append("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n");
  out.append("<feed xmlns=\"http://www.w3.org/2005/Atom\">\n  <title>");
  appendXmlText(out, title_);
  out.append("</title>\n  <id>");
  appendXmlText(out, id_);
  out.append("</id>\n  <updated>");
  updatedAt_ = written_ + (out.size() - before);
  out.append(kFeedTimeLength, '0');
  out.append("</updated>\n");
  if (!url_.empty()) {
    out.append("  <link href=\"");
    appendXmlText(out, url_);
    out.append("\"/>\n");
  }
  out.append("  <author><name>");
  appendXmlText(out, author_);
  out.append("</name></author>\n  <generator>GAZETRON</generator>\n");
  written_ += out.size() - before;
}

void AtomFeed::beginEntry(CalendarDate date, int offsetMinutes, std::string_view headline,
                          std::string& out) {
  const size_t before = out.size();
  closeEntry(out);
  headline = trimmedBlanks(headline);
  const std::string time = feedTime(date, offsetMinutes);
  scratch_.assign(id_);
  scratch_.append("/");
  scratch_.append(time, 0, 10);
  scratch_.append("/");
  std::string utf8;
  appendGlyphs(utf8, headline);
  appendPercentEncoded(scratch_, utf8, "-._~");
  // An entry of the same date and headline as one before it needs an id
  // of its own. A headline has no "/" of its own (it is encoded), so a
  // number after one is no other entry's id.
  auto [entry, first] = idCounts_.try_emplace(hashed(scratch_), 1);
  if (!first) {
    scratch_.push_back('/');
    scratch_.append(std::to_string(++entry->second));
  }
  out.append("  <entry>\n    <title>");
  appendXmlText(out, headline);
  out.append("</title>\n    <id>");
  appendXmlText(out, scratch_);
  out.append("</id>\n    <updated>");
  out.append(time);
  out.append("</updated>\n");
  if (!url_.empty()) {
    out.append("    <link href=\"");
    appendXmlText(out, url_);
    out.append("\"/>\n");
  }
  out.append("    <content type=\"text\">");
  const std::int64_t number =
      std::int64_t{date.year} * 10000 + std::int64_t{date.month} * 100 + date.day;
  if (entries_ == 0 || number > newest_) {
    newest_ = number;
    newestTime_ = time;
  }
  ++entries_;
  inEntry_ = true;
  bodyStarted_ = false;
  blankLines_ = 0;
  written_ += out.size() - before;
}

void AtomFeed::bodyLine(std::string_view line, std::string& out) {
  if (!inEntry_) return;
  // Empty lines at the body's ends are left out.
  if (trimmedBlanks(line).empty()) {
    if (bodyStarted_) ++blankLines_;
    return;
  }
  const size_t before = out.size();
  if (bodyStarted_) out.append(static_cast<size_t>(blankLines_) + 1, '\n');
  blankLines_ = 0;
  bodyStarted_ = true;
  appendXmlText(out, line);
  written_ += out.size() - before;
}

void AtomFeed::closeEntry(std::string& out) {
  if (!inEntry_) return;
  out.append("</content>\n  </entry>\n");
  inEntry_ = false;
}

void AtomFeed::finish(std::string& out) {
  const size_t before = out.size();
  closeEntry(out);
  out.append("</feed>\n");
  written_ += out.size() - before;
}

std::string AtomFeed::updated(const std::string& fallback) const {
  return entries_ == 0 ? fallback : newestTime_;
}

}  // namespace gazetron
