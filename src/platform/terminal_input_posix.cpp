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
// safe calls touch it there, and the modes only while g_keyMode is set; the
// program changes them only while it is not.
struct SavedTerminal {
  int inputFd = 0;
  int outputFd = 1;
  termios modes{};     // the terminal's own, as found when the key mode began
  termios keyModes{};  // the same without line editing and echo
};
SavedTerminal g_saved;
std::atomic<bool> g_keyMode{false};
std::atomic<bool> g_colours{false};
std::atomic<unsigned> g_stops{0};

// The stop and continue handlers, with what they replaced.
struct Handler {
  int signal;
  bool installed = false;
  struct sigaction previous {};
};
Handler g_stopHandler{SIGTSTP};
Handler g_continueHandler{SIGCONT};

void resetColours() {
  if (!g_colours.load()) return;
  ssize_t ignored = ::write(g_saved.outputFd, kTerminalReset, sizeof kTerminalReset - 1);
  (void)ignored;
}

void restoreTerminal() {
  if (g_keyMode.load()) ::tcsetattr(g_saved.inputFd, TCSAFLUSH, &g_saved.modes);
  resetColours();
}

// Ctrl+Z: the shell gets the terminal as it lent it, then the process stops
// as the signal would have stopped it. It goes on here after SIGCONT.
extern "C" void onStop(int) {
  int savedErrno = errno;
  if (g_keyMode.load()) ::tcsetattr(g_saved.inputFd, TCSANOW, &g_saved.modes);
  resetColours();
  g_stops.fetch_add(1);
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  struct sigaction mine {};
  ::sigaction(SIGTSTP, &stop, &mine);
  sigset_t stopOnly;
  sigemptyset(&stopOnly);
  sigaddset(&stopOnly, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &stopOnly, nullptr);
  ::raise(SIGTSTP);
  ::sigaction(SIGTSTP, &mine, nullptr);
  errno = savedErrno;
}

// fg after a stop, whatever stopped the process: a key that is awaited
// needs the key mode again, which the shell has undone.
extern "C" void onContinue(int) {
  int savedErrno = errno;
  if (g_keyMode.load()) ::tcsetattr(g_saved.inputFd, TCSANOW, &g_saved.keyModes);
  errno = savedErrno;
}

// As with the exit actions, a signal ignored when the program started stays
// ignored.
void install(Handler& handler, void (*function)(int)) {
  struct sigaction found {};
  if (::sigaction(handler.signal, nullptr, &found) != 0 || found.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_handler = function;
  sigemptyset(&action.sa_mask);
  handler.installed = ::sigaction(handler.signal, &action, &handler.previous) == 0;
}

void uninstall(Handler& handler) {
  if (handler.installed) ::sigaction(handler.signal, &handler.previous, nullptr);
  handler.installed = false;
}

// The signals whose handlers read the saved state, held back while the
// program changes it and the terminal's modes together.
class HandlersHeld {
 public:
  HandlersHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGCONT}) {
      sigaddset(&held, signal);
    }
    ::sigprocmask(SIG_BLOCK, &held, &before_);
  }
  ~HandlersHeld() { ::sigprocmask(SIG_SETMASK, &before_, nullptr); }
  HandlersHeld(const HandlersHeld&) = delete;
  HandlersHeld& operator=(const HandlersHeld&) = delete;

 private:
  sigset_t before_;
};

}  // namespace

// The key mode for the length of one look at the keyboard. The modes are
// read afresh each time, so whatever the terminal was set to meanwhile (by
// the editor, by stty while the program was stopped) is what comes back.
class TerminalInput::KeyMode {
 public:
  explicit KeyMode(int inputFd) {
    termios modes;
    if (::tcgetattr(inputFd, &modes) != 0) return;
    HandlersHeld held;
    g_saved.inputFd = inputFd;
    g_saved.modes = modes;
    g_saved.keyModes = modes;
    g_saved.keyModes.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    g_saved.keyModes.c_cc[VMIN] = 1;
    g_saved.keyModes.c_cc[VTIME] = 0;
    std::atomic_signal_fence(std::memory_order_release);
    g_keyMode.store(true);
    // Keys typed before the wait stay in the input: they count.
    ::tcsetattr(inputFd, TCSANOW, &g_saved.keyModes);
    entered_ = true;
  }
  ~KeyMode() {
    if (!entered_) return;
    HandlersHeld held;
    g_keyMode.store(false);
    ::tcsetattr(g_saved.inputFd, TCSANOW, &g_saved.modes);
  }
  KeyMode(const KeyMode&) = delete;
  KeyMode& operator=(const KeyMode&) = delete;

  bool entered() const { return entered_; }

 private:
  bool entered_ = false;
};

TerminalInput::TerminalInput(int inputFd) : inputFd_(inputFd), isTerminal_(::isatty(inputFd) == 1) {
  g_saved.inputFd = inputFd;
  setTerminalRestore(restoreTerminal);
  installExitActions();
  install(g_stopHandler, onStop);
  install(g_continueHandler, onContinue);
}

TerminalInput::~TerminalInput() {
  setTerminalRestore(nullptr);
  restoreTerminal();
  uninstall(g_stopHandler);
  uninstall(g_continueHandler);
  g_colours.store(false);
  g_saved = SavedTerminal{};
}

// The descriptor is in place before the flag that makes a handler use it.
void TerminalInput::resetColoursOnExit(int outputFd) {
  g_saved.outputFd = outputFd;
  std::atomic_signal_fence(std::memory_order_release);
  g_colours.store(true);
}

unsigned TerminalInput::stops() const { return g_stops.load(); }

void TerminalInput::resume() {}

void TerminalInput::suspend() {}

bool TerminalInput::readWaitingByte(unsigned char& byte, int waitMs) {
  pollfd request{inputFd_, POLLIN, 0};
  if (::poll(&request, 1, waitMs) <= 0 || (request.revents & POLLIN) == 0) return false;
  return ::read(inputFd_, &byte, 1) == 1;
}

void TerminalInput::waitForKey() {
  if (!isTerminal_ || inputEnded_) return;
  KeyMode keyMode(inputFd_);
  if (!keyMode.entered()) {
    inputEnded_ = true;  // no terminal any more to read a key from
    return;
  }
  for (;;) {
    pollfd request{inputFd_, POLLIN, 0};
    int ready = ::poll(&request, 1, -1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || (request.revents & (POLLHUP | POLLERR | POLLNVAL))) {
      inputEnded_ = true;
      return;
    }
    unsigned char byte;
    ssize_t n = ::read(inputFd_, &byte, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      inputEnded_ = true;
      return;
    }
    takeRestOfKey(byte);
    return;
  }
}

// A terminal sends the bytes of one key press together, so a key that is a
// byte of its own is taken at once, and a byte after it is another key. Only
// a key that has begun (Esc, the lead byte of a UTF-8 character) waits for
// its rest, each byte a few milliseconds at most, as a slow serial line
// takes to bring it.
void TerminalInput::takeRestOfKey(unsigned char first) {
  constexpr int kRestMs = 10;
  unsigned char byte;
  if (first == 0x1B) {
    if (!readWaitingByte(byte, kRestMs)) return;  // Esc itself
    if (byte == '[') {
      // A control sequence: parameter bytes up to one final byte. The Linux
      // console's F1-F5 send "[[" and a letter.
      if (!readWaitingByte(byte, kRestMs)) return;
      if (byte == '[') {
        readWaitingByte(byte, kRestMs);
        return;
      }
      while (!(byte >= 0x40 && byte <= 0x7E) && readWaitingByte(byte, kRestMs)) {
      }
    } else if (byte == 'O') {
      readWaitingByte(byte, kRestMs);  // F1-F4 and the keypad on many terminals
    }
    return;  // otherwise Esc and one byte: a key pressed with Alt
  }
  int continuation = first >= 0xF0 ? 3 : first >= 0xE0 ? 2 : first >= 0xC0 ? 1 : 0;
  for (int i = 0; i < continuation && readWaitingByte(byte, kRestMs); ++i) {
  }
}

}  // namespace gazetron
