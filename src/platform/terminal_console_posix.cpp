#include "platform/terminal_console_posix.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/cp437.h"
#include "platform/plain_log_console.h"

namespace gazetron {

namespace {

constexpr size_t kOutputBlock = 1 << 16;

// PC colour order (black, blue, green, cyan, red, magenta, brown, grey) to
// the ANSI order (black, red, green, yellow, blue, magenta, cyan, white).
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void writeFully(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;  // the console is gone; nothing sensible is left to do
    }
    done += static_cast<size_t>(n);
  }
}

// The same terminal device on both descriptors, however each was opened.
bool sameTerminal(int a, int b) {
  struct stat first;
  struct stat second;
  return ::isatty(a) == 1 && ::isatty(b) == 1 && ::fstat(a, &first) == 0 &&
         ::fstat(b, &second) == 0 && first.st_rdev == second.st_rdev;
}

}  // namespace

TerminalConsole::TerminalConsole(int outputFd, TerminalInput& keys)
    : outputFd_(outputFd),
      keys_(keys),
      errorStreamOnScreen_(sameTerminal(outputFd, STDERR_FILENO)),
      stopsSeen_(keys.stops()) {
  keys_.resetColoursOnExit(outputFd);
}

TerminalConsole::~TerminalConsole() { flush(); }

void TerminalConsole::suspend() {
  flush();
  writeFully(outputFd_, kTerminalReset);
  keys_.suspend();
}

// The program that had the terminal may have left any colours: the screens
// go on in the ones they last set.
void TerminalConsole::resume() {
  keys_.resume();
  buffer_ += colours_;
}

void TerminalConsole::flush() {
  // After a stop the shell has drawn in its own colours.
  if (unsigned stops = keys_.stops(); stops != stopsSeen_) {
    stopsSeen_ = stops;
    writeFully(outputFd_, coloursFlushed_);
  }
  writeFully(outputFd_, buffer_);
  buffer_.clear();
  coloursFlushed_ = colours_;
}

void TerminalConsole::flushWhenFull() {
  if (buffer_.size() >= kOutputBlock) flush();
}

void TerminalConsole::setColours(int foreground, int background) {
  foreground = std::clamp(foreground, 0, 31);
  background = std::clamp(background, 0, 15);
  colours_ = "\x1b[0;";
  if (foreground & 8) colours_ += "1;";
  if (foreground & 16) colours_ += "5;";
  colours_ += "3";
  colours_ += static_cast<char>('0' + kAnsiColour[foreground & 7]);
  colours_ += ";4";
  colours_ += static_cast<char>('0' + kAnsiColour[background & 7]);
  colours_ += "m";
  buffer_ += colours_;
}

void TerminalConsole::clear() { buffer_ += "\x1b[2J\x1b[1;1H"; }

void TerminalConsole::moveTo(int row, int column) {
  row = std::clamp(row, 1, kScreenRows);
  column = std::clamp(column, 1, kScreenColumns);
  buffer_ += "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

void TerminalConsole::write(std::string_view text) {
  if (text.empty()) return;
  appendCp437AsUtf8(buffer_, text);
  flushWhenFull();
}

void TerminalConsole::writeLine(std::string_view text) {
  appendCp437AsUtf8(buffer_, text);
  buffer_ += "\r\n";
  flushWhenFull();
}

void TerminalConsole::bell() {
  buffer_.push_back('\a');
  flush();
}

void TerminalConsole::waitForKey() {
  flush();
  keys_.waitForKey();
}

std::unique_ptr<Console> makeConsole(int outputFd, TerminalInput& keys) {
  if (::isatty(outputFd) == 1) return std::make_unique<TerminalConsole>(outputFd, keys);
  return std::make_unique<PlainLogConsole>(
      [outputFd](std::string_view bytes) { writeFully(outputFd, bytes); }, keys, "\n");
}

}  // namespace gazetron
