#include "platform/exit_actions_posix.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <initializer_list>

#include "platform/exit_hold.h"

namespace gazetron {

namespace {

constexpr int kSlots = 32;
constexpr int kExitSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kIgnoredSignals[] = {SIGPIPE, SIGXFSZ};

struct Slot {
  std::atomic<bool> held{false};
  char path[PATH_MAX];
};

Slot g_slots[kSlots];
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

void installExitActions() {
  if (g_installed.exchange(true)) return;
  // A file past the size limit and a console that has gone away (stdout a
  // pipe whose reader ended) make the writes fail with an error the run
  // reports, instead of ending it unannounced half way.
  for (int signal : kIgnoredSignals) ::signal(signal, SIG_IGN);
  for (int signal : kExitSignals) {
    struct sigaction action {};
    action.sa_handler = onFatalSignal;
    // One handler at a time: a second signal waits for the first to end
    // the process.
    action.sa_mask = exitSignals();
    ::sigaction(signal, &action, nullptr);
  }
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
