#include "platform/exit_actions_posix.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

#include "platform/exit_hold.h"

namespace gazetron {

namespace {

constexpr int kSlots = 32;
constexpr int kExitSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kIgnoredSignals[] = {SIGPIPE, SIGXFSZ};

struct Slot {
  std::atomic<bool> held{false};
  char path[PATH_MAX]{};
};

// Made at compile time, all zero: the slots take no page of memory until a
// temporary file is held in one.
constinit Slot g_slots[kSlots];
std::atomic<void (*)()> g_restoreTerminal{nullptr};
std::atomic<bool> g_installed{false};

// The holds that live, and the signal mask from before the first of them.
int g_holds = 0;
sigset_t g_maskBeforeHolds;

sigset_t exitSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  for (int signal : kExitSignals) sigaddset(&signals, signal);
  return signals;
}

extern "C" void onFatalSignal(int signal) {
  for (Slot& slot : g_slots) {
    if (slot.held.load(std::memory_order_acquire)) ::unlink(slot.path);
  }
  if (auto restore = g_restoreTerminal.load()) restore();
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

}  // namespace

// A signal the program was started with ignored (nohup, a background job of
// a shell without job control) was meant not to reach it: it stays ignored.
void installExitActions() {
  if (g_installed.exchange(true)) return;
  // A file past the size limit and a console that has gone away (stdout a
  // pipe whose reader ended) make the writes fail with an error the run
  // reports, instead of ending it unannounced half way.
  for (int signal : kIgnoredSignals) ::signal(signal, SIG_IGN);
  for (int signal : kExitSignals) {
    struct sigaction found {};
    if (::sigaction(signal, nullptr, &found) == 0 && found.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = onFatalSignal;
    // One handler at a time: a second signal waits for the first to end
    // the process.
    action.sa_mask = exitSignals();
    ::sigaction(signal, &action, nullptr);
  }
}

InterruptsToChild::InterruptsToChild() {
  sigemptyset(&childDefaults_);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  for (int i = 0; i < 2; ++i) {
    ::sigaction(kSignals[i], &ignore, &saved_[i]);
    if (saved_[i].sa_handler != SIG_IGN) sigaddset(&childDefaults_, kSignals[i]);
  }
}

InterruptsToChild::~InterruptsToChild() {
  for (int i = 0; i < 2; ++i) ::sigaction(kSignals[i], &saved_[i], nullptr);
}

ExitHold::ExitHold() {
  if (g_holds++ > 0) return;
  sigset_t signals = exitSignals();
  ::sigprocmask(SIG_BLOCK, &signals, &g_maskBeforeHolds);
}

// A signal that came meanwhile is delivered here, before this returns.
ExitHold::~ExitHold() {
  if (--g_holds > 0) return;
  ::sigprocmask(SIG_SETMASK, &g_maskBeforeHolds, nullptr);
}

std::thread startWorkerThread(std::function<void()> work) {
  // The new thread takes the mask of the one that starts it.
  sigset_t signals = exitSignals();
  sigset_t before;
  ::pthread_sigmask(SIG_BLOCK, &signals, &before);
  struct Restore {
    sigset_t& mask;
    ~Restore() { ::pthread_sigmask(SIG_SETMASK, &mask, nullptr); }
  } restore{before};
  return std::thread(std::move(work));
}

int holdTemporary(const char* path) {
  if (std::strlen(path) >= PATH_MAX) return -1;
  for (int i = 0; i < kSlots; ++i) {
    Slot& slot = g_slots[i];
    if (slot.held.load(std::memory_order_relaxed)) continue;
    std::strcpy(slot.path, path);
    // The path is complete before the handler may read it.
    slot.held.store(true, std::memory_order_release);
    return i;
  }
  return -1;
}

void releaseTemporary(int slot) {
  if (slot >= 0 && slot < kSlots) g_slots[slot].held.store(false, std::memory_order_release);
}

void setTerminalRestore(void (*restore)()) { g_restoreTerminal.store(restore); }

void defaultSignalsForCommands(sigset_t& signals) {
  sigemptyset(&signals);
  for (int signal : kIgnoredSignals) sigaddset(&signals, signal);
}

}  // namespace gazetron
