#include "platform/console_input_win32.h"

#include "platform/windows_api.h"

namespace gazetron {

namespace {

// What the control handler needs to put the input back. It runs on a thread
// of its own, so it only reads these.
struct SavedInput {
  HANDLE input = nullptr;
  bool saved = false;
  DWORD mode = 0;
};
SavedInput g_saved;

void restoreInput() {
  if (g_saved.saved) ::SetConsoleMode(g_saved.input, g_saved.mode);
}

// Restores, then lets the next handler (in the end the default one, which
// ends the process) have the event.
BOOL WINAPI onConsoleControl(DWORD) {
  restoreInput();
  return FALSE;
}

bool isConsoleHandle(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode);
}

bool isKeyPress(const INPUT_RECORD& record) {
  if (record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown) return false;
  switch (record.Event.KeyEvent.wVirtualKeyCode) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
    case VK_LWIN:
    case VK_RWIN:
      return false;  // a modifier alone is not a key on the PC either
    default:
      return true;
  }
}

}  // namespace

ConsoleInput::ConsoleInput() : ConsoleInput(::GetStdHandle(STD_INPUT_HANDLE)) {}

ConsoleInput::ConsoleInput(void* input) : input_(input), isConsole_(isConsoleHandle(input)) {
  g_saved = SavedInput{};
  g_saved.input = input_;
  if (isConsole_ && ::GetConsoleMode(input_, &g_saved.mode)) {
    g_saved.saved = true;
  } else {
    isConsole_ = false;
  }
  if (g_saved.saved) ::SetConsoleCtrlHandler(onConsoleControl, TRUE);
  resume();
}

ConsoleInput::~ConsoleInput() {
  restoreInput();
  if (g_saved.saved) ::SetConsoleCtrlHandler(onConsoleControl, FALSE);
  g_saved = SavedInput{};
}

void ConsoleInput::resume() {
  if (!g_saved.saved) return;
  DWORD mode =
      (g_saved.mode | ENABLE_PROCESSED_INPUT) & ~DWORD{ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT};
  ::SetConsoleMode(input_, mode);
}

void ConsoleInput::suspend() { restoreInput(); }

bool ConsoleInput::readKeyPress() {
  INPUT_RECORD record{};
  DWORD got = 0;
  if (!::ReadConsoleInputA(input_, &record, 1, &got) || got == 0) {
    inputEnded_ = true;
    return false;
  }
  return isKeyPress(record);
}

void ConsoleInput::waitForKey() {
  if (!isConsole_) return;
  while (!inputEnded_) {
    if (::WaitForSingleObject(input_, INFINITE) != WAIT_OBJECT_0) return;
    if (readKeyPress()) return;
  }
}

}  // namespace gazetron
