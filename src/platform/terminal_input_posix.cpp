#include "platform/terminal_input_posix.h"

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <initializer_list>

#include "platform/exit_actions_posix.h"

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

void restoreTerminal() {
  if (g_saved.saved) ::tcsetattr(g_saved.inputFd, TCSAFLUSH, &g_saved.modes);
  if (g_saved.colours) {
    ssize_t ignored = ::write(g_saved.outputFd, kTerminalReset, sizeof kTerminalReset - 1);
    (void)ignored;
  }
}

}  // namespace

TerminalInput::TerminalInput(int inputFd) : inputFd_(inputFd), isTerminal_(::isatty(inputFd) == 1) {
  g_saved.inputFd = inputFd;
  if (isTerminal_ && ::tcgetattr(inputFd, &g_saved.modes) == 0) g_saved.saved = true;
  setTerminalRestore(restoreTerminal);
  installExitActions();
  resume();
}

TerminalInput::~TerminalInput() {
  setTerminalRestore(nullptr);
  restoreTerminal();
  g_saved = SavedTerminal{};
}

// The descriptor is in place before the flag that makes a handler use it.
void TerminalInput::resetColoursOnExit(int outputFd) {
  g_saved.outputFd = outputFd;
  std::atomic_signal_fence(std::memory_order_release);
  g_saved.colours = true;
}

void TerminalInput::resume() {
  if (!g_saved.saved) return;
  termios raw = g_saved.modes;
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  ::tcsetattr(inputFd_, TCSANOW, &raw);
}

void TerminalInput::suspend() {
  if (g_saved.saved) ::tcsetattr(inputFd_, TCSANOW, &g_saved.modes);
}

void TerminalInput::waitForKey() {
  if (!isTerminal_ || inputEnded_) return;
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
void TerminalInput::drainPendingInput() {
  for (;;) {
    pollfd request{inputFd_, POLLIN, 0};
    if (::poll(&request, 1, 30) <= 0) return;
    char bytes[64];
    if (::read(inputFd_, bytes, sizeof bytes) <= 0) return;
  }
}

}  // namespace gazetron
