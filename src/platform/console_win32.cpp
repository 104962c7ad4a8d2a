#include "platform/console_win32.h"

#include <algorithm>
#include <array>

#include "platform/cp437.h"
#include "platform/plain_log_console.h"
#include "platform/windows_api.h"

namespace gazetron {

namespace {

constexpr UINT kPcCodePage = 437;
constexpr DWORD kLogBlock = 1 << 16;

// What the control handler needs to put the output back. It runs on a
// thread of its own, so it only reads these.
struct SavedOutput {
  HANDLE output = nullptr;
  bool saved = false;
  WORD attributes = 0x07;
  UINT codePage = 0;
  DWORD mode = 0;
};
SavedOutput g_saved;

void restoreOutput() {
  if (!g_saved.saved) return;
  ::SetConsoleTextAttribute(g_saved.output, g_saved.attributes);
  ::SetConsoleMode(g_saved.output, g_saved.mode);
  if (g_saved.codePage != 0) ::SetConsoleOutputCP(g_saved.codePage);
}

// Restores, then lets the next handler (the keyboard's, in the end the
// default one, which ends the process) have the event.
BOOL WINAPI onConsoleControl(DWORD) {
  restoreOutput();
  return FALSE;
}

bool isConsoleOutput(HANDLE handle) {
  DWORD mode = 0;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) &&
         ::GetConsoleScreenBufferInfo(handle, &info);
}

bool isControlByte(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

// The console would act on control bytes (line feed, bell, ...); the PC
// showed their glyphs, so those go out as the glyphs' UTF-16 characters.
wchar_t controlGlyph(unsigned char byte) {
  static const std::array<wchar_t, 256> glyphs = [] {
    std::array<wchar_t, 256> table{};
    for (int b = 0; b < 256; ++b) {
      if (!isControlByte(static_cast<unsigned char>(b))) continue;
      std::string_view utf8 = cp437Glyph(static_cast<unsigned char>(b));
      wchar_t wide[2] = {L' ', 0};
      ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide, 2);
      table[static_cast<size_t>(b)] = wide[0];
    }
    return table;
  }();
  return glyphs[byte];
}

void writeFully(HANDLE handle, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, kLogBlock));
    DWORD written = 0;
    if (!::WriteFile(handle, bytes.data() + done, chunk, &written, nullptr) || written == 0) {
      return;  // the log is gone; nothing sensible is left to do
    }
    done += written;
  }
}

}  // namespace

Win32Console::Win32Console(void* output, KeyInput& keys) : output_(output), keys_(keys) {
  g_saved = SavedOutput{};
  g_saved.output = output_;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (::GetConsoleScreenBufferInfo(output_, &info) && ::GetConsoleMode(output_, &g_saved.mode)) {
    g_saved.attributes = info.wAttributes;
    g_saved.codePage = ::GetConsoleOutputCP();
    g_saved.saved = true;
    attributes_ = info.wAttributes;
    column_ = std::clamp<int>(info.dwCursorPosition.X, 0, kScreenColumns);
  }
  if (g_saved.saved) ::SetConsoleCtrlHandler(onConsoleControl, TRUE);
  takeOutput();
}

Win32Console::~Win32Console() {
  restoreOutput();
  if (g_saved.saved) ::SetConsoleCtrlHandler(onConsoleControl, FALSE);
  g_saved = SavedOutput{};
}

// Processed output keeps CR, LF and the bell working; wrapping is left to
// the program so that a line of exactly 80 bytes does not leave an empty
// line behind it. Whoever had the console meanwhile moved the cursor.
void Win32Console::takeOutput() {
  if (!g_saved.saved) return;
  ::SetConsoleOutputCP(kPcCodePage);
  DWORD mode = (g_saved.mode | ENABLE_PROCESSED_OUTPUT) & ~DWORD{ENABLE_WRAP_AT_EOL_OUTPUT};
  ::SetConsoleMode(output_, mode);
  ::SetConsoleTextAttribute(output_, attributes_);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (::GetConsoleScreenBufferInfo(output_, &info)) {
    column_ = std::clamp<int>(info.dwCursorPosition.X, 0, kScreenColumns);
  }
}

// A process has one console: an error stream that is a console is this one.
bool Win32Console::errorStreamOnScreen() const {
  DWORD mode = 0;
  HANDLE error = ::GetStdHandle(STD_ERROR_HANDLE);
  return error != nullptr && error != INVALID_HANDLE_VALUE && ::GetConsoleMode(error, &mode);
}

void Win32Console::resume() {
  takeOutput();
  keys_.resume();
}

void Win32Console::suspend() {
  restoreOutput();
  keys_.suspend();
}

void Win32Console::setColours(int foreground, int background) {
  foreground = std::clamp(foreground, 0, 31);
  background = std::clamp(background, 0, 15);
  // The console cannot blink; a blinking colour shows steady.
  attributes_ = static_cast<unsigned short>((foreground & 15) | ((background & 7) << 4));
  ::SetConsoleTextAttribute(output_, attributes_);
}

void Win32Console::clear() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!::GetConsoleScreenBufferInfo(output_, &info)) return;
  DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
  DWORD done = 0;
  ::FillConsoleOutputCharacterA(output_, ' ', cells, COORD{0, 0}, &done);
  ::FillConsoleOutputAttribute(output_, attributes_, cells, COORD{0, 0}, &done);
  SMALL_RECT window = info.srWindow;
  window.Bottom = static_cast<SHORT>(window.Bottom - window.Top);
  window.Top = 0;
  ::SetConsoleWindowInfo(output_, TRUE, &window);
  ::SetConsoleCursorPosition(output_, COORD{0, 0});
  column_ = 0;
}

// Rows count from the top of the visible window, which a clear puts at the
// top of the buffer.
void Win32Console::moveTo(int row, int column) {
  row = std::clamp(row, 1, kScreenRows);
  column = std::clamp(column, 1, kScreenColumns);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!::GetConsoleScreenBufferInfo(output_, &info)) return;
  int y = std::min<int>(info.srWindow.Top + row - 1, info.dwSize.Y - 1);
  int x = std::min<int>(column - 1, info.dwSize.X - 1);
  ::SetConsoleCursorPosition(output_, COORD{static_cast<SHORT>(x), static_cast<SHORT>(y)});
  column_ = column - 1;
}

void Win32Console::writeNarrow(std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    if (!::WriteConsoleA(output_, bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                         nullptr) ||
        written == 0) {
      return;
    }
    bytes.remove_prefix(std::min<size_t>(written, bytes.size()));
  }
}

void Win32Console::consoleNewLine() {
  writeNarrow("\r\n");
  column_ = 0;
}

void Win32Console::writeToConsole(std::string_view text) {
  size_t runStart = 0;
  auto flushRun = [&](size_t end) {
    if (end > runStart) writeNarrow(text.substr(runStart, end - runStart));
    runStart = end;
  };
  for (size_t i = 0; i < text.size(); ++i) {
    if (column_ >= kScreenColumns) {
      flushRun(i);
      consoleNewLine();
    }
    unsigned char byte = static_cast<unsigned char>(text[i]);
    if (isControlByte(byte)) {
      flushRun(i);
      wchar_t glyph = controlGlyph(byte);
      DWORD written = 0;
      ::WriteConsoleW(output_, &glyph, 1, &written, nullptr);
      runStart = i + 1;
    }
    ++column_;
  }
  flushRun(text.size());
}

void Win32Console::write(std::string_view text) {
  if (text.empty()) return;
  writeToConsole(text);
}

void Win32Console::writeLine(std::string_view text) {
  writeToConsole(text);
  consoleNewLine();
}

void Win32Console::bell() { writeNarrow("\a"); }

void Win32Console::waitForKey() { keys_.waitForKey(); }

std::unique_ptr<Console> makeConsole(void* output, KeyInput& keys) {
  if (isConsoleOutput(output)) return std::make_unique<Win32Console>(output, keys);
  return std::make_unique<PlainLogConsole>(
      [output](std::string_view bytes) { writeFully(output, bytes); }, keys, "\r\n");
}

}  // namespace gazetron
