// The plain log a run leaves when its output is not a terminal: one line per
// screen line in UTF-8, nothing else, and written out as soon as a screen is
// complete.
#include "platform/plain_log_console.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_board.h"

namespace gazetron {
namespace {

using testing::visible;

// The host side of a log: what reached the sink and what the keyboard was
// asked, in one order.
class LogHost : public KeyInput {
 public:
  PlainLogConsole::Sink sink() {
    return [this](std::string_view bytes) { events.push_back("log " + std::string(bytes)); };
  }
  void waitForKey() override { events.emplace_back("wait"); }
  void suspend() override { events.emplace_back("suspend"); }
  void resume() override { events.emplace_back("resume"); }

  // Everything the sink received.
  std::string log() const {
    std::string bytes;
    for (const auto& event : events) {
      if (event.rfind("log ", 0) == 0) bytes += event.substr(4);
    }
    return bytes;
  }

  std::vector<std::string> events;
};

std::string withLineEnds(std::string text, const std::string& lineEnd) {
  std::string result;
  for (char c : text) {
    if (c == '\n') {
      result += lineEnd;
    } else {
      result.push_back(c);
    }
  }
  return result;
}

// Given screens built the way the program builds them, the log shows each
// text once, on its own line, with the host's line end.
TEST(PlainLog, EachTextIsUtf8OnItsOwnLineWithoutControlSequences) {
  for (std::string lineEnd : {"\n", "\r\n"}) {
    LogHost host;
    {
      PlainLogConsole console(host.sink(), host, lineEnd);
      console.setColours(0, 7);
      console.clear();  // at the start of a line: no empty line
      console.moveTo(5, 8);
      console.write("Reading ");
      console.writeLine("C:\\NEWS\\NEWS.TXT");
      console.clear();
      console.setColours(14, 4);
      console.moveTo(4, 24);
      console.writeLine(" INPUT FILE X MISSING ");
      console.clear();
      console.write("\xC9\xCD\xBB");
      console.write(" \x1b[0m\x01\x07");  // control bytes are glyphs, not controls
      console.moveTo(2, 1);
      console.write("A");
      console.moveTo(3, 1);
      console.moveTo(4, 1);
      console.bell();
      console.writeLine("");
      console.writeLine("B");
      console.write("");  // nothing written: still at the start of a line
      console.clear();
      console.write("end");
    }
    EXPECT_EQ(visible(host.log()), visible(withLineEnds("Reading C:\\NEWS\\NEWS.TXT\n"
                                                        " INPUT FILE X MISSING \n"
                                                        "\u2554\u2550\u2557 \u2190[0m\u263A\u2022\n"
                                                        "A\n"
                                                        "\n"
                                                        "B\n"
                                                        "end\n",
                                                        lineEnd)))
        << visible(lineEnd);
  }
}

// Given a run that is killed or stops to wait, the log already holds every
// screen before the stop; short of that, it is written in 64 KiB blocks.
TEST(PlainLog, GoesOutAtEveryBellKeyAndHandOverAndInBlocks) {
  LogHost host;
  {
    PlainLogConsole console(host.sink(), host, "\n");
    console.writeLine("Writing files");
    console.write("A");
    EXPECT_TRUE(host.events.empty());
    console.bell();
    console.writeLine("B");
    console.waitForKey();
    console.write("C");
    console.suspend();
    console.resume();
    size_t eventsBefore = host.events.size();
    console.write(std::string((1 << 16) - 1, 'x'));  // a byte short of a block: held
    EXPECT_EQ(host.events.size(), eventsBefore);
    console.write("y");
    console.moveTo(1, 1);
    console.write("end");
  }
  const std::vector<std::string> expected = {
      "log Writing files\nA",
      "log B\n",
      "wait",
      "log C",
      "suspend",
      "resume",
      "log " + std::string((1 << 16) - 1, 'x') + "y",
      "log \nend\n",
  };
  EXPECT_EQ(host.events, expected);
}

}  // namespace
}  // namespace gazetron
