#include "platform/terminal_console_posix.h"

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "platform/cp437.h"

namespace gazetron {

namespace {

// What a signal handler needs to put the terminal back. Only async-signal-
// safe calls touch it there.
struct SavedTerminal {
  bool saved = false;
  int inputFd = 0;
  int outputFd = 1;
  bool colours = false;
  termios modes{};
};
SavedTerminal g_saved;

constexpr char kRestoreSequence[] = "\x1b[0m\x1b[?25h";

void restoreTerminal() {
  if (g_saved.saved) ::tcsetattr(g_saved.inputFd, TCSAFLUSH, &g_saved.modes);
  if (g_saved.colours) {
    ssize_t ignored = ::write(g_saved.outputFd, kRestoreSequence, sizeof kRestoreSequence - 1);
    (void)ignored;
  }
}

extern "C" void onFatalSignal(int signal) {
  restoreTerminal();
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

void installSignalHandlers() {
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    struct sigaction action {};
    action.sa_handler = onFatalSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
  }
}

// PC colour order (black, blue, green, cyan, red, magenta, brown, grey) to
// the ANSI order (black, red, green, yellow, blue, magenta, cyan, white).
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void writeFully(int fd, const std::string& bytes) {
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

}  // namespace

TerminalConsole::TerminalConsole(int outputFd, int inputFd)
    : outputFd_(outputFd),
      inputFd_(inputFd),
      outputIsTerminal_(::isatty(outputFd) == 1),
      inputIsTerminal_(::isatty(inputFd) == 1) {
  g_saved.inputFd = inputFd;
  g_saved.outputFd = outputFd;
  g_saved.colours = outputIsTerminal_;
  if (inputIsTerminal_ && ::tcgetattr(inputFd, &g_saved.modes) == 0) {
    g_saved.saved = true;
  }
  installSignalHandlers();
  resume();
}

TerminalConsole::~TerminalConsole() {
  if (!outputIsTerminal_ && !logAtLineStart_) buffer_.push_back('\n');
  flush();
  restoreTerminal();
  g_saved = SavedTerminal{};
}

void TerminalConsole::resume() {
  if (!g_saved.saved) return;
  termios raw = g_saved.modes;
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  keyModeOn_ = ::tcsetattr(inputFd_, TCSANOW, &raw) == 0;
}

void TerminalConsole::suspend() {
  flush();
  if (outputIsTerminal_) writeFully(outputFd_, kRestoreSequence);
  if (g_saved.saved) ::tcsetattr(inputFd_, TCSANOW, &g_saved.modes);
  keyModeOn_ = false;
}

void TerminalConsole::flush() {
  writeFully(outputFd_, buffer_);
  buffer_.clear();
}

void TerminalConsole::setColours(int foreground, int background) {
  if (!outputIsTerminal_) return;
  foreground = std::clamp(foreground, 0, 31);
  background = std::clamp(background, 0, 15);
  buffer_ += "\x1b[0;";
  if (foreground & 8) buffer_ += "1;";
  if (foreground & 16) buffer_ += "5;";
  buffer_ += "3";
  buffer_ += static_cast<char>('0' + kAnsiColour[foreground & 7]);
  buffer_ += ";4";
  buffer_ += static_cast<char>('0' + kAnsiColour[background & 7]);
  buffer_ += "m";
}

void TerminalConsole::lineBreakInLog() {
  if (!logAtLineStart_) {
    buffer_.push_back('\n');
    logAtLineStart_ = true;
  }
}

void TerminalConsole::clear() {
  if (outputIsTerminal_) {
    buffer_ += "\x1b[2J\x1b[1;1H";
  } else {
    lineBreakInLog();
  }
}

void TerminalConsole::moveTo(int row, int column) {
  if (outputIsTerminal_) {
    row = std::clamp(row, 1, kScreenRows);
    column = std::clamp(column, 1, kScreenColumns);
    buffer_ += "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
  } else {
    lineBreakInLog();
  }
}

void TerminalConsole::write(std::string_view text) {
  if (text.empty()) return;
  appendCp437AsUtf8(buffer_, text);
  logAtLineStart_ = false;
  if (buffer_.size() >= (1 << 16)) flush();
}

void TerminalConsole::writeLine(std::string_view text) {
  appendCp437AsUtf8(buffer_, text);
  buffer_ += outputIsTerminal_ ? "\r\n" : "\n";
  logAtLineStart_ = true;
  if (buffer_.size() >= (1 << 16)) flush();
}

void TerminalConsole::bell() {
  if (outputIsTerminal_) buffer_.push_back('\a');
  flush();
}

bool TerminalConsole::pollKey() {
  flush();
  if (!inputIsTerminal_ || inputEnded_) return false;
  pollfd request{inputFd_, POLLIN, 0};
  if (::poll(&request, 1, 0) <= 0) return false;
  char byte;
  ssize_t n = ::read(inputFd_, &byte, 1);
  if (n <= 0) {
    inputEnded_ = true;
    return false;
  }
  drainPendingInput();
  return true;
}

void TerminalConsole::waitForKey() {
  flush();
  if (!inputIsTerminal_ || inputEnded_) return;
  for (;;) {
    pollfd request{inputFd_, POLLIN, 0};
    int ready = ::poll(&request, 1, -1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || (request.revents & (POLLHUP | POLLERR | POLLNVAL))) {
      inputEnded_ = true;
      return;
    }
    char byte;
    ssize_t n = ::read(inputFd_, &byte, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      inputEnded_ = true;
      return;
    }
    drainPendingInput();
    return;
  }
}

// A key such as an arrow sends several bytes at once; they count as one key.
void TerminalConsole::drainPendingInput() {
  for (;;) {
    pollfd request{inputFd_, POLLIN, 0};
    if (::poll(&request, 1, 30) <= 0) return;
    char bytes[64];
    if (::read(inputFd_, bytes, sizeof bytes) <= 0) return;
  }
}

}  // namespace gazetron
