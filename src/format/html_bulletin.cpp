#include "format/html_bulletin.h"

#include <algorithm>

#include "platform/cp437.h"
#include "platform/screen_size.h"

namespace gazetron {

namespace {

constexpr unsigned char kEsc = 0x1B;
constexpr int kLargestParameter = 9999;

// The PC's sixteen colours, in the order of SGR 30-37 and then their
// bright forms, as VGA shows them.
constexpr const char* kPalette[16] = {"#000", "#a00", "#0a0", "#a50", "#00a", "#a0a",
                                      "#0aa", "#aaa", "#555", "#f55", "#5f5", "#ff5",
                                      "#55f", "#f5f", "#5ff", "#fff"};

// The page stands out from the terminal's black, so the grid can be found
// on a screenshot of it.
constexpr const char* kPageColour = "#2f4f6f";

void appendEscaped(std::string& out, unsigned char byte) {
  switch (byte) {
    case '&':
      out += "&amp;";
      break;
    case '<':
      out += "&lt;";
      break;
    case '>':
      out += "&gt;";
      break;
    case '"':
      out += "&quot;";
      break;
    case '\'':
      out += "&#39;";
      break;
    default:
      if (byte >= 0x20 && byte < 0x7F) {
        out.push_back(static_cast<char>(byte));
      } else {
        out.append(cp437Glyph(byte));
      }
  }
}

// At 16.61 px a DejaVu Sans Mono cell is 10 px wide, and its box pieces
// (1.164 em tall) fill a 19 px row, so lines join from row to row and the
// grid is whole pixels.
std::string styleSheet() {
  std::string css = "html{background:";
  css += kPageColour;
  css +=
      "}\n"
      "body{margin:0;padding:24px}\n"
      "pre{width:80ch;margin:0;padding:0;overflow:hidden;background:#000;color:#aaa;"
      "font:16.61px/19px \"DejaVu Sans Mono\",\"Liberation Mono\",\"Courier New\",monospace;"
      "font-kerning:none;font-variant-ligatures:none}\n";
  for (int n = 0; n < 16; ++n) {
    css += ".f" + std::to_string(n) + "{color:" + kPalette[n] + "}";
  }
  css += "\n";
  // A background fills the whole cell, not only the font's height.
  for (int n = 1; n < 8; ++n) {
    css += ".b" + std::to_string(n) + "{background:" + kPalette[n] + ";display:inline-block}";
  }
  css +=
      "\n"
      ".k{animation:k 1s step-end infinite}\n"
      "@keyframes k{50%{color:transparent}}\n"
      "@media (prefers-reduced-motion:reduce){.k{animation:none}}\n";
  return css;
}

bool isBlank(unsigned char byte) { return byte == ' ' || byte == 0x00 || byte == 0xFF; }

}  // namespace

HtmlBulletin::HtmlBulletin(std::string_view title) {
  head_ =
      "<!DOCTYPE html>\n"
      "<html>\n"
      "<head>\n"
      "<meta charset=\"utf-8\">\n"
      "<title>";
  for (char c : title) appendEscaped(head_, static_cast<unsigned char>(c));
  head_ += "</title>\n<style>\n";
  head_ += styleSheet();
  // The line break after <pre> is dropped by every parser, so an empty
  // first row still counts.
  head_ += "</style>\n</head>\n<body>\n<pre>\n";
}

void HtmlBulletin::startPage(std::string& out) {
  if (started_) return;
  started_ = true;
  out += head_;
  head_.clear();
  head_.shrink_to_fit();
}

void HtmlBulletin::feed(std::string_view ansi, std::string& out) {
  startPage(out);
  for (size_t at = 0; at < ansi.size(); ++at) {
    unsigned char byte = static_cast<unsigned char>(ansi[at]);
    if (lead_ != Lead::Past) {
      if (lead_ == Lead::AtStart && byte == 0x02) {
        lead_ = Lead::AfterFirstByte;
        continue;
      }
      bool clearScreen = lead_ == Lead::AfterFirstByte && byte == 0x0C;
      if (lead_ == Lead::AfterFirstByte && !clearScreen) write(0x02, out);
      lead_ = Lead::Past;
      if (clearScreen) continue;
    }
    if (!take(byte, out)) take(byte, out);
  }
}

void HtmlBulletin::finish(std::string& out) {
  startPage(out);
  if (lead_ == Lead::AfterFirstByte) write(0x02, out);
  lead_ = Lead::Past;
  if (rowLength_ > 0) leaveRow(out);
  out += "</pre>\n</body>\n</html>\n";
}

bool HtmlBulletin::take(unsigned char byte, std::string& out) {
  switch (state_) {
    case State::Text:
      if (byte == kEsc) {
        state_ = State::Escape;
      } else if (byte == '\r') {
        column_ = 0;
        wrapPending_ = false;
      } else if (byte == '\n') {
        leaveRow(out);
        wrapPending_ = false;
      } else {
        write(byte, out);
      }
      return true;
    case State::Escape:
      if (byte == '[') {
        state_ = State::Csi;
        // "ESC[" opens its first parameter, empty so far.
        parameters_[0] = 0;
        parameterCount_ = 1;
        ignoredSequence_ = false;
        return true;
      }
      if (byte >= 0x20 && byte <= 0x2F) {
        state_ = State::EscapeIntermediate;
        return true;
      }
      state_ = State::Text;
      // A two-byte sequence ends here; a control byte or one above ASCII
      // breaks the sequence off.
      return byte >= 0x30 && byte <= 0x7E;
    case State::EscapeIntermediate:
      if (byte >= 0x20 && byte <= 0x2F) return true;
      state_ = State::Text;
      return byte >= 0x30 && byte <= 0x7E;
    case State::Csi:
      if (byte >= '0' && byte <= '9') {
        if (parameterCount_ <= kMaxParameters) {
          int& value = parameters_[parameterCount_ - 1];
          value = std::min(value * 10 + (byte - '0'), kLargestParameter);
        }
        return true;
      }
      if (byte == ';') {
        // Parameters past the last one kept are dropped.
        if (parameterCount_ < kMaxParameters) parameters_[parameterCount_] = 0;
        if (parameterCount_ <= kMaxParameters) ++parameterCount_;
        return true;
      }
      if (byte >= 0x3A && byte <= 0x3F) {  // ':' and the private markers
        ignoredSequence_ = true;
        return true;
      }
      if (byte >= 0x20 && byte <= 0x2F) {  // intermediate bytes
        ignoredSequence_ = true;
        return true;
      }
      state_ = State::Text;
      if (byte >= 0x40 && byte <= 0x7E) {
        if (!ignoredSequence_) endSequence(byte, out);
        return true;
      }
      return false;
  }
  return true;
}

void HtmlBulletin::endSequence(unsigned char final, std::string& out) {
  parameterCount_ = std::min(parameterCount_, kMaxParameters);
  if (final == 'm') {
    selectGraphicRendition();
  } else if (final == 'B') {
    int rows = std::clamp(parameters_[0], 1, kScreenRows);
    for (int n = 0; n < rows; ++n) leaveRow(out);
    wrapPending_ = false;
  }
}

void HtmlBulletin::selectGraphicRendition() {
  for (int n = 0; n < parameterCount_; ++n) {
    int p = parameters_[n];
    if (p == 0) {
      foreground_ = 7;
      background_ = 0;
      bold_ = blink_ = reverse_ = false;
    } else if (p == 1) {
      bold_ = true;
    } else if (p == 5) {
      blink_ = true;
    } else if (p == 7) {
      reverse_ = true;
    } else if (p == 22) {
      bold_ = false;
    } else if (p == 25) {
      blink_ = false;
    } else if (p == 27) {
      reverse_ = false;
    } else if (p >= 30 && p <= 37) {
      foreground_ = p - 30;
    } else if (p == 39) {
      foreground_ = 7;
    } else if (p >= 40 && p <= 47) {
      background_ = p - 40;
    } else if (p == 49) {
      background_ = 0;
    }
  }
}

HtmlBulletin::Look HtmlBulletin::shownLook() const {
  int front = reverse_ ? background_ : foreground_;
  int back = reverse_ ? foreground_ : background_;
  if (bold_) front += 8;
  return {static_cast<std::uint8_t>(front), static_cast<std::uint8_t>(back), blink_};
}

void HtmlBulletin::write(unsigned char byte, std::string& out) {
  if (wrapPending_) {
    leaveRow(out);
    column_ = 0;
    wrapPending_ = false;
  }
  row_[column_] = {byte, shownLook()};
  rowLength_ = std::max(rowLength_, column_ + 1);
  if (column_ == kScreenColumns - 1) {
    wrapPending_ = true;
  } else {
    ++column_;
  }
}

void HtmlBulletin::leaveRow(std::string& out) {
  if (rowLength_ == 0) {
    ++breaksOwed_;
    return;
  }
  out.append(breaksOwed_, '\n');
  writeRow(out);
  breaksOwed_ = 1;
  row_.fill(Cell{});
  rowLength_ = 0;
}

void HtmlBulletin::writeRow(std::string& out) const {
  // A blank cell shows only its background, so it joins a run of any
  // foreground and blink on that background.
  int at = 0;
  while (at < rowLength_) {
    Look look = row_[at].look;
    bool settled = !isBlank(row_[at].byte);
    int end = at + 1;
    for (; end < rowLength_; ++end) {
      const Cell& cell = row_[end];
      if (cell.look.background != look.background) break;
      if (isBlank(cell.byte)) continue;
      if (!settled) {
        look = cell.look;
        settled = true;
      } else if (cell.look != look) {
        break;
      }
    }
    if (!settled) look = {7, look.background, false};
    bool styled = look != Look{};
    if (styled) {
      out += "<span class=\"";
      std::string classes;
      if (look.foreground != 7) {
        classes += 'f';
        classes += std::to_string(look.foreground);
      }
      if (look.background != 0) {
        if (!classes.empty()) classes += ' ';
        classes += 'b';
        classes += std::to_string(look.background);
      }
      if (look.blink) {
        if (!classes.empty()) classes += ' ';
        classes += 'k';
      }
      out += classes;
      out += "\">";
    }
    for (int n = at; n < end; ++n) appendEscaped(out, row_[n].byte);
    if (styled) out += "</span>";
    at = end;
  }
}

std::string htmlBulletin(std::string_view ansi, std::string_view title) {
  HtmlBulletin page(title);
  std::string out;
  out.reserve(ansi.size() * 2 + 2048);
  page.feed(ansi, out);
  page.finish(out);
  return out;
}

}  // namespace gazetron
