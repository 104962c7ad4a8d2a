#include "platform/process_win32.h"

#include <cstring>

#include "platform/cp437.h"
#include "platform/windows_api.h"

namespace gazetron {

std::string commandTail(std::string_view commandLine) {
  size_t end = 0;
  if (!commandLine.empty() && commandLine.front() == '"') {
    end = commandLine.find('"', 1);
    end = end == std::string_view::npos ? commandLine.size() : end + 1;
  } else {
    end = commandLine.find_first_of(" \t");
    if (end == std::string_view::npos) end = commandLine.size();
  }
  size_t start = commandLine.find_first_not_of(" \t", end);
  return start == std::string_view::npos ? std::string{} : std::string(commandLine.substr(start));
}

std::vector<std::string> environmentBlockStrings(const char* block) {
  std::vector<std::string> strings;
  if (block == nullptr) return strings;
  while (*block != '\0') {
    size_t length = std::strlen(block);
    strings.emplace_back(block, length);
    block += length + 1;
  }
  return strings;
}

std::string Win32Process::commandLine() {
  const char* line = ::GetCommandLineA();
  return line != nullptr ? commandTail(line) : std::string{};
}

std::vector<std::string> Win32Process::environmentStrings() {
  char* block = ::GetEnvironmentStringsA();
  std::vector<std::string> strings = environmentBlockStrings(block);
  if (block != nullptr) ::FreeEnvironmentStringsA(block);
  return strings;
}

void Win32Process::reportError(std::string_view line) {
  HANDLE error = ::GetStdHandle(STD_ERROR_HANDLE);
  if (error == nullptr || error == INVALID_HANDLE_VALUE) return;
  // Shown as the console shows text: an escape byte in a name cannot
  // reach the operator's console as an escape.
  std::string text = cp437ToUtf8(line);
  text += "\r\n";
  DWORD written = 0;
  DWORD mode = 0;
  if (::GetConsoleMode(error, &mode)) {
    int wide =
        ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring utf16(static_cast<size_t>(wide), L' ');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf16.data(),
                          wide);
    // The screens' console has wrapping at the line's end off and the last
    // screen's colours: the line gets the console as the program found it.
    const bool shared = console_ != nullptr && console_->errorStreamOnScreen();
    if (shared) console_->suspend();
    ::WriteConsoleW(error, utf16.data(), static_cast<DWORD>(utf16.size()), &written, nullptr);
    if (shared) console_->resume();
    return;
  }
  ::WriteFile(error, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

bool Win32Process::inputIsTerminal() {
  HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode = 0;
  return input != nullptr && input != INVALID_HANDLE_VALUE && ::GetConsoleMode(input, &mode);
}

CalendarDate Win32Clock::today() { return now().date; }

ClockTime Win32Clock::now() {
  SYSTEMTIME now{};
  ::GetLocalTime(&now);
  return {{now.wYear, now.wMonth, now.wDay}, now.wHour, now.wMinute, now.wSecond};
}

int Win32Clock::utcOffsetMinutes(CalendarDate date) {
  SYSTEMTIME local{};
  local.wYear = static_cast<WORD>(date.year);
  local.wMonth = static_cast<WORD>(date.month);
  local.wDay = static_cast<WORD>(date.day);
  SYSTEMTIME utc{};
  FILETIME localTime{};
  FILETIME utcTime{};
  // Windows knows the years from 1601 on; for a day before, the zone's
  // standard offset.
  if (date.year >= 1601 && date.year <= 30827 && date.month >= 1 && date.month <= 12 &&
      ::TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc) &&
      ::SystemTimeToFileTime(&local, &localTime) && ::SystemTimeToFileTime(&utc, &utcTime)) {
    auto ticks = [](const FILETIME& time) {
      return static_cast<long long>((static_cast<unsigned long long>(time.dwHighDateTime) << 32) |
                                    time.dwLowDateTime);
    };
    constexpr long long kTicksPerMinute = 60LL * 10000000LL;
    return static_cast<int>((ticks(localTime) - ticks(utcTime)) / kTicksPerMinute);
  }
  TIME_ZONE_INFORMATION zone{};
  ::GetTimeZoneInformation(&zone);
  return -static_cast<int>(zone.Bias);
}

}  // namespace gazetron
