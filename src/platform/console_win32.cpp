#include "platform/console_win32.h"

#include <algorithm>
#include <array>

#include "platform/cp437.h"
#include "platform/windows_api.h"

namespace gazetron {

namespace {

constexpr UINT kPcCodePage = 437;
constexpr DWORD kLogBlock = 1 << 16;

// What the control handler needs to put the console back. It runs on a
// thread of its own, so it only reads these.
struct SavedConsole {
  HANDLE output = nullptr;
  HANDLE input = nullptr;
  bool outputSaved = false;
  bool inputSaved = false;
  WORD attributes = 0x07;
  UINT codePage = 0;
  DWORD outputMode = 0;
  DWORD inputMode = 0;
};
SavedConsole g_saved;

void restoreConsole() {
  if (g_saved.outputSaved) {
    ::SetConsoleTextAttribute(g_saved.output, g_saved.attributes);
    ::SetConsoleMode(g_saved.output, g_saved.outputMode);
    if (g_saved.codePage != 0) ::SetConsoleOutputCP(g_saved.codePage);
  }
  if (g_saved.inputSaved) ::SetConsoleMode(g_saved.input, g_saved.inputMode);
}

// Restores, then lets the default handler end the process.
BOOL WINAPI onConsoleControl(DWORD) {
  restoreConsole();
  return FALSE;
}

bool isConsoleHandle(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode);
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

void writeFully(HANDLE handle, const std::string& bytes) {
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

Win32Console::Win32Console()
    : Win32Console(::GetStdHandle(STD_OUTPUT_HANDLE), ::GetStdHandle(STD_INPUT_HANDLE)) {}

Win32Console::Win32Console(void* output, void* input)
    : output_(output),
      input_(input),
      outputIsConsole_(isConsoleHandle(output)),
      inputIsConsole_(isConsoleHandle(input)) {
  g_saved = SavedConsole{};
  g_saved.output = output_;
  g_saved.input = input_;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (outputIsConsole_ && ::GetConsoleScreenBufferInfo(output_, &info) &&
      ::GetConsoleMode(output_, &g_saved.outputMode)) {
    g_saved.attributes = info.wAttributes;
    g_saved.codePage = ::GetConsoleOutputCP();
    g_saved.outputSaved = true;
    attributes_ = info.wAttributes;
    column_ = std::clamp<int>(info.dwCursorPosition.X, 0, kScreenColumns);
  } else {
    outputIsConsole_ = false;
  }
  if (inputIsConsole_ && ::GetConsoleMode(input_, &g_saved.inputMode)) {
    g_saved.inputSaved = true;
  } else {
    inputIsConsole_ = false;
  }
  if (g_saved.outputSaved || g_saved.inputSaved) ::SetConsoleCtrlHandler(onConsoleControl, TRUE);
  resume();
}

Win32Console::~Win32Console() {
  if (!outputIsConsole_ && !logAtLineStart_) buffer_ += "\r\n";
  flush();
  restoreConsole();
  if (g_saved.outputSaved || g_saved.inputSaved) ::SetConsoleCtrlHandler(onConsoleControl, FALSE);
  g_saved = SavedConsole{};
}

// Processed output keeps CR, LF and the bell working; wrapping is left to
// the program so that a line of exactly 80 bytes does not leave an empty
// line behind it.
void Win32Console::resume() {
  if (g_saved.outputSaved) {
    ::SetConsoleOutputCP(kPcCodePage);
    DWORD mode = (g_saved.outputMode | ENABLE_PROCESSED_OUTPUT) & ~DWORD{ENABLE_WRAP_AT_EOL_OUTPUT};
    ::SetConsoleMode(output_, mode);
    ::SetConsoleTextAttribute(output_, attributes_);
  }
  if (g_saved.inputSaved) {
    DWORD mode = (g_saved.inputMode | ENABLE_PROCESSED_INPUT) &
                 ~DWORD{ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT};
    ::SetConsoleMode(input_, mode);
  }
}

void Win32Console::suspend() {
  flush();
  restoreConsole();
}

void Win32Console::flush() {
  if (outputIsConsole_ || buffer_.empty()) return;
  writeFully(output_, buffer_);
  buffer_.clear();
}

void Win32Console::setColours(int foreground, int background) {
  if (!outputIsConsole_) return;
  foreground = std::clamp(foreground, 0, 31);
  background = std::clamp(background, 0, 15);
  // The console cannot blink; a blinking colour shows steady.
  attributes_ = static_cast<unsigned short>((foreground & 15) | ((background & 7) << 4));
  ::SetConsoleTextAttribute(output_, attributes_);
}

void Win32Console::lineBreakInLog() {
  if (!logAtLineStart_) {
    buffer_ += "\r\n";
    logAtLineStart_ = true;
  }
}

void Win32Console::clear() {
  if (!outputIsConsole_) {
    lineBreakInLog();
    return;
  }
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
  if (!outputIsConsole_) {
    lineBreakInLog();
    return;
  }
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
  if (outputIsConsole_) {
    writeToConsole(text);
    return;
  }
  appendCp437AsUtf8(buffer_, text);
  logAtLineStart_ = false;
  if (buffer_.size() >= kLogBlock) flush();
}

void Win32Console::writeLine(std::string_view text) {
  if (outputIsConsole_) {
    writeToConsole(text);
    consoleNewLine();
    return;
  }
  appendCp437AsUtf8(buffer_, text);
  buffer_ += "\r\n";
  logAtLineStart_ = true;
  if (buffer_.size() >= kLogBlock) flush();
}

void Win32Console::bell() {
  if (outputIsConsole_) writeNarrow("\a");
  flush();
}

bool Win32Console::readKeyPress() {
  INPUT_RECORD record{};
  DWORD got = 0;
  if (!::ReadConsoleInputA(input_, &record, 1, &got) || got == 0) {
    inputEnded_ = true;
    return false;
  }
  return isKeyPress(record);
}

bool Win32Console::pollKey() {
  flush();
  if (!inputIsConsole_ || inputEnded_) return false;
  for (;;) {
    DWORD waiting = 0;
    if (!::GetNumberOfConsoleInputEvents(input_, &waiting) || waiting == 0) return false;
    if (readKeyPress()) return true;
    if (inputEnded_) return false;
  }
}

void Win32Console::waitForKey() {
  flush();
  if (!inputIsConsole_) return;
  while (!inputEnded_) {
    if (::WaitForSingleObject(input_, INFINITE) != WAIT_OBJECT_0) return;
    if (readKeyPress()) return;
  }
}

}  // namespace gazetron
