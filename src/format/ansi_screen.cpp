#include "format/ansi_screen.h"

#include <algorithm>
#include <cstring>

namespace gazetron {

namespace {

constexpr unsigned char kEsc = 0x1B;
constexpr int kLargestParameter = 9999;

// The bytes that do something other than show: the rest are characters.
constexpr std::array<bool, 256> kActs = [] {
  std::array<bool, 256> acts{};
  for (int b : {0x09, 0x0A, 0x0D, 0x1B}) acts[b] = true;
  return acts;
}();

// Eight bytes at a time: whether any of them is below 0x20, as every byte
// that acts is.
bool anyControl(const unsigned char* bytes) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return ((word - kOnes * 0x20) & ~word & (kOnes * 0x80)) != 0;
}

bool isParameterByte(unsigned char byte) { return (byte >= '0' && byte <= '9') || byte == ';'; }

void clearRow(AnsiScreen::Row& row) {
  const auto length = static_cast<size_t>(row.length);
  std::memset(row.bytes.data(), ' ', length);
  std::memset(row.looks.data(), AnsiScreen::kPlain, length);
  row.length = 0;
}

}  // namespace

AnsiScreen::AnsiScreen() {
  for (Row& r : rows_) {
    r.bytes.fill(' ');
    r.looks.fill(kPlain);
  }
}

void AnsiScreen::feed(std::string_view ansi, RowSink& rows) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(ansi.data());
  const size_t size = ansi.size();
  size_t at = 0;
  while (lead_ != Lead::Past && at < size) {
    unsigned char byte = bytes[at];
    if (lead_ == Lead::AtStart) {
      if (byte != 0x02) {
        lead_ = Lead::Past;
        break;
      }
      lead_ = Lead::AfterFirstByte;
      ++at;
      continue;
    }
    lead_ = Lead::Past;
    if (byte == 0x0C) {
      eraseInDisplay(2);
      ++at;
    } else {
      const unsigned char smiley = 0x02;
      writeRun(&smiley, 1, rows);
    }
  }
  while (at < size) {
    if (state_ != State::Text) {
      if (takeInSequence(bytes[at])) ++at;
      continue;
    }
    // Characters go in a run at a time, up to the row's end.
    const size_t room = std::min<size_t>(size - at, static_cast<size_t>(kColumns - column_));
    size_t run = 0;
    while (run + 8 <= room && !anyControl(bytes + at + run)) run += 8;
    while (run < room && !kActs[bytes[at + run]]) ++run;
    if (run > 0) {
      writeRun(bytes + at, static_cast<int>(run), rows);
      at += run;
      continue;
    }
    switch (bytes[at++]) {
      case kEsc: {
        // A sequence of digits and ';' that the block holds whole is read
        // at once; any other goes through the states a byte at a time.
        size_t end = at + 1;
        while (end < size && isParameterByte(bytes[end])) ++end;
        if (end < size && bytes[at] == '[' && bytes[end] >= 0x40 && bytes[end] <= 0x7E) {
          readParameters(bytes + at + 1, end - at - 1);
          endSequence(bytes[end]);
          at = end + 1;
          break;
        }
        state_ = State::Escape;
        break;
      }
      case '\r':
        column_ = 0;
        break;
      case '\n':
        lineFeed(rows);
        break;
      case '\t':
        column_ = std::min(kColumns - 1, (column_ / 8 + 1) * 8);
        break;
    }
  }
}

void AnsiScreen::finish(RowSink& rows) {
  if (lead_ == Lead::AfterFirstByte) {
    const unsigned char smiley = 0x02;
    writeRun(&smiley, 1, rows);
  }
  lead_ = Lead::Past;
  state_ = State::Text;
  int last = kRows - 1;
  while (last >= 0 && row(last).length == 0) --last;
  for (int r = 0; r <= last; ++r) rows.takeRow(row(r));
}

void AnsiScreen::writeRun(const unsigned char* bytes, int count, RowSink& rows) {
  Row& r = row(cursorRow_);
  std::memcpy(r.bytes.data() + column_, bytes, static_cast<size_t>(count));
  std::memset(r.looks.data() + column_, look_, static_cast<size_t>(count));
  column_ += count;
  r.length = std::max(r.length, column_);
  if (column_ == kColumns) {
    column_ = 0;
    lineFeed(rows);
  }
}

void AnsiScreen::lineFeed(RowSink& rows) {
  if (cursorRow_ < kRows - 1) {
    ++cursorRow_;
    return;
  }
  Row& leaving = rows_[top_];
  rows.takeRow(leaving);
  clearRow(leaving);
  top_ = (top_ + 1) % kRows;
}

bool AnsiScreen::takeInSequence(unsigned char byte) {
  switch (state_) {
    case State::Text:
      return false;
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
      if (isParameterByte(byte)) {
        takeParameterByte(byte);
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
        if (!ignoredSequence_) endSequence(byte);
        return true;
      }
      return false;
  }
  return true;
}

void AnsiScreen::takeParameterByte(unsigned char byte) {
  if (byte == ';') {
    // Parameters past the last one kept are dropped.
    if (parameterCount_ < kMaxParameters) parameters_[parameterCount_] = 0;
    if (parameterCount_ <= kMaxParameters) ++parameterCount_;
    return;
  }
  if (parameterCount_ <= kMaxParameters) {
    int& value = parameters_[parameterCount_ - 1];
    value = std::min(value * 10 + (byte - '0'), kLargestParameter);
  }
}

void AnsiScreen::readParameters(const unsigned char* bytes, size_t count) {
  parameters_[0] = 0;
  parameterCount_ = 1;
  for (size_t n = 0; n < count; ++n) takeParameterByte(bytes[n]);
}

int AnsiScreen::parameter(int n) const { return n < parameterCount_ ? parameters_[n] : 0; }

int AnsiScreen::count() const { return std::max(1, parameter(0)); }

void AnsiScreen::endSequence(unsigned char final) {
  parameterCount_ = std::min(parameterCount_, kMaxParameters);
  switch (final) {
    case 'm':
      selectGraphicRendition();
      break;
    case 'A':
      cursorRow_ = std::max(0, cursorRow_ - count());
      break;
    case 'B':
      cursorRow_ = std::min(kRows - 1, cursorRow_ + count());
      break;
    case 'C':
      column_ = std::min(kColumns - 1, column_ + count());
      break;
    case 'D':
      column_ = std::max(0, column_ - count());
      break;
    case 'H':
    case 'f':
      cursorRow_ = std::clamp(parameter(0), 1, kRows) - 1;
      column_ = std::clamp(parameter(1), 1, kColumns) - 1;
      break;
    case 's':
      savedRow_ = cursorRow_;
      savedColumn_ = column_;
      break;
    case 'u':
      cursorRow_ = savedRow_;
      column_ = savedColumn_;
      break;
    case 'J':
      eraseInDisplay(parameter(0));
      break;
    case 'K':
      eraseInRow(parameter(0));
      break;
    default:
      break;
  }
}

void AnsiScreen::selectGraphicRendition() {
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
  int front = reverse_ ? background_ : foreground_;
  int back = reverse_ ? foreground_ : background_;
  if (bold_) front += 8;
  look_ = lookOf(front, back, blink_);
}

void AnsiScreen::erase(Row& r, int from, int to) {
  if (from >= to) return;
  const int background = backgroundOf(look_);
  const auto first = static_cast<size_t>(from);
  const auto cells = static_cast<size_t>(to - from);
  std::memset(r.bytes.data() + first, ' ', cells);
  if (background == 0) {
    // Blanks on black are cells never written: a row erased to its end
    // ends where the erasing starts.
    std::memset(r.looks.data() + first, kPlain, cells);
    if (to >= r.length) r.length = std::min(r.length, from);
  } else {
    std::memset(r.looks.data() + first, lookOf(7, background, false), cells);
    r.length = std::max(r.length, to);
  }
}

void AnsiScreen::eraseInDisplay(int part) {
  if (part == 0) {
    erase(row(cursorRow_), column_, kColumns);
    for (int r = cursorRow_ + 1; r < kRows; ++r) erase(row(r), 0, kColumns);
  } else if (part == 1) {
    for (int r = 0; r < cursorRow_; ++r) erase(row(r), 0, kColumns);
    erase(row(cursorRow_), 0, column_ + 1);
  } else if (part == 2) {
    for (int r = 0; r < kRows; ++r) erase(row(r), 0, kColumns);
    cursorRow_ = 0;
    column_ = 0;
  }
}

void AnsiScreen::eraseInRow(int part) {
  if (part == 0) {
    erase(row(cursorRow_), column_, kColumns);
  } else if (part == 1) {
    erase(row(cursorRow_), 0, column_ + 1);
  } else if (part == 2) {
    erase(row(cursorRow_), 0, kColumns);
  }
}

}  // namespace gazetron
