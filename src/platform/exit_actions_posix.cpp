#include "platform/exit_actions_posix.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <initializer_list>

namespace gazetron {

namespace {

constexpr int kSlots = 32;

struct Slot {
  std::atomic<bool> held{false};
  char path[PATH_MAX];
};

Slot g_slots[kSlots];
std::atomic<void (*)()> g_restoreTerminal{nullptr};
std::atomic<bool> g_installed{false};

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
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    struct sigaction action {};
    action.sa_handler = onFatalSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
  }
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

ExitSignalsHeld::ExitSignalsHeld() {
  sigset_t held;
  sigemptyset(&held);
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&held, signal);
  ::sigprocmask(SIG_BLOCK, &held, &before_);
}

ExitSignalsHeld::~ExitSignalsHeld() { ::sigprocmask(SIG_SETMASK, &before_, nullptr); }

}  // namespace gazetron
