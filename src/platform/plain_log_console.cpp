#include "platform/plain_log_console.h"

#include <utility>

#include "platform/cp437.h"

namespace gazetron {

namespace {

constexpr size_t kLogBlock = 1 << 16;

}  // namespace

PlainLogConsole::PlainLogConsole(Sink sink, KeyInput& keys, std::string lineEnd)
    : sink_(std::move(sink)), keys_(keys), lineEnd_(std::move(lineEnd)) {}

PlainLogConsole::~PlainLogConsole() {
  if (!atLineStart_) buffer_ += lineEnd_;
  flush();
}

void PlainLogConsole::setColours(int, int) {}

// A new screen, or text placed elsewhere on it, starts a new log line; an
// empty line is never made this way.
void PlainLogConsole::startLine() {
  if (!atLineStart_) {
    buffer_ += lineEnd_;
    atLineStart_ = true;
  }
}

void PlainLogConsole::clear() { startLine(); }

void PlainLogConsole::moveTo(int, int) { startLine(); }

void PlainLogConsole::write(std::string_view text) {
  if (text.empty()) return;
  appendCp437AsUtf8(buffer_, text);
  atLineStart_ = false;
  flushWhenFull();
}

void PlainLogConsole::writeLine(std::string_view text) {
  appendCp437AsUtf8(buffer_, text);
  buffer_ += lineEnd_;
  atLineStart_ = true;
  flushWhenFull();
}

void PlainLogConsole::bell() { flush(); }

void PlainLogConsole::waitForKey() {
  flush();
  keys_.waitForKey();
}

void PlainLogConsole::suspend() {
  flush();
  keys_.suspend();
}

void PlainLogConsole::resume() { keys_.resume(); }

void PlainLogConsole::flushWhenFull() {
  if (buffer_.size() >= kLogBlock) flush();
}

void PlainLogConsole::flush() {
  if (buffer_.empty()) return;
  sink_(buffer_);
  buffer_.clear();
}

}  // namespace gazetron
