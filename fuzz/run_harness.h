// A whole run on a board made from fuzz input, in a private directory tree,
// against the in-memory screen with a fixed date, and the properties every
// run must keep, checked afterwards.
//
// Input: the configuration file's bytes, then a line "%%NEWS%%" followed by
// one option byte and a line end, then the news file's bytes. Without that
// line the whole input is the configuration and there is no news file.
// Option bits: 1 makes the editor fail to start; 2 and 4 choose today's date.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/calendar_date.h"

namespace gazetron::fuzzing {

struct BoardCase {
  std::string config;
  std::optional<std::string> news;
  bool editorFails = false;
  CalendarDate today{1996, 3, 15};
};

inline constexpr const char* kNewsMark = "%%NEWS%%";

BoardCase parseBoardCase(const uint8_t* data, size_t size);

// Runs the case in a fresh tree under this process's own temporary
// directory; aborts when a property does not hold.
void runBoardCase(const BoardCase& board);

}  // namespace gazetron::fuzzing
