// The finished program on a real terminal: the example board with every
// finishing step on, run in an 80 x 25 tmux pane. The bulletin comes a page
// at a time, a key moves it on, the finish screen follows and the terminal
// is left as it was found. The same run unattended, with no terminal at
// all, ends on its own with a readable log.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/commands_posix.h"
#include "support/test_board.h"

namespace gazetron::testing {
namespace {

struct CommandResult {
  int status = -1;
  std::string output;
};

// Runs a shell command line; stdout is returned, stderr goes to the test log.
CommandResult sh(const std::string& command) {
  CommandResult result;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
    result.output.append(buffer, n);
  }
  int status = ::pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::string q(const std::string& text) { return shellQuote(text); }

// Polls until `ready` holds, for at most `seconds`.
bool waitUntil(const std::function<bool()>& ready, double seconds = 20) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    if (ready()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

bool isUtf8(const std::string& bytes) {
  for (size_t i = 0; i < bytes.size();) {
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    size_t length = c < 0x80           ? 1
                    : (c >> 5) == 0x6  ? 2
                    : (c >> 4) == 0xE  ? 3
                    : (c >> 3) == 0x1E ? 4
                                       : 0;
    if (length == 0 || i + length > bytes.size()) return false;
    for (size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

// The example board in a scratch directory, as it ships: every finishing
// step is on. Its entry of 1970 expires and leaves the news file, the
// bulletin is copied into bbs/txt, and the preview runs.
class ExampleBoard {
 public:
  ExampleBoard() {
    const std::string examples = std::string(GAZETRON_SOURCE_DIR) + "/examples/board/";
    const std::string news = readFile(examples + "NEWS.TXT");
    const std::string oldEntry = "01-Jan-1970" CRLF;
    EXPECT_EQ(news.rfind(oldEntry, 0), 0u) << "the example opens with its 1970 entry";
    newsAfterRun_ = news.substr(news.find("---" CRLF) + 5);
    writeFile(at("GAZETRON.CFG"), readFile(examples + "GAZETRON.CFG"));
    writeFile(at("NEWS.TXT"), news);
    std::filesystem::create_directories(at("bbs/txt"));
  }

  std::string at(const std::string& name) const { return dir_.path() + "/" + name; }
  const std::string& home() const { return dir_.path(); }
  // The shell command that runs the program in the board's directory, after
  // `wrapper` (a command that runs it) when one is given.
  std::string program(const std::string& wrapper = "") const {
    return "cd " + q(home()) + " && GAZETRON=" + q(home()) + " " + wrapper + q(GAZETRON_BINARY);
  }

  // What every finished run leaves behind.
  void expectFinishedFiles() const {
    EXPECT_EQ(readFile(at("NEWS.TXT")), newsAfterRun_) << "the 1970 entry leaves the news file";
    std::string plain = readFile(at("NEWS.ASC"));
    std::string ansi = readFile(at("NEWS.ANS"));
    EXPECT_FALSE(plain.empty());
    EXPECT_EQ(readFile(at("bbs/txt/NEWS.ASC")), plain);
    EXPECT_EQ(readFile(at("bbs/txt/NEWS.ANS")), ansi);
    EXPECT_EQ(readFile(at("bbs/txt/ALTNEWS.ASC")), plain);
    EXPECT_EQ(readFile(at("bbs/txt/ALTNEWS.ANS")), ansi);
  }

 private:
  TempDir dir_;
  std::string newsAfterRun_;
};

// A private tmux server, killed whatever happens.
class Tmux {
 public:
  explicit Tmux(std::string socket) : socket_(std::move(socket)) {}
  ~Tmux() { run("kill-server 2>/dev/null"); }
  Tmux(const Tmux&) = delete;
  Tmux& operator=(const Tmux&) = delete;

  CommandResult run(const std::string& arguments) const {
    return sh("env -u TMUX tmux -S " + q(socket_) + " -f /dev/null " + arguments);
  }
  // The pane's 25 rows, with or without its colour sequences.
  std::vector<std::string> rows(bool escapes = false) const {
    std::vector<std::string> lines =
        splitLines(run(std::string("capture-pane -p") + (escapes ? " -e" : "")).output);
    lines.resize(25);
    return lines;
  }

 private:
  std::string socket_;
};

// Colours of one pane cell as tmux reports them: the SGR numbers in force.
struct CellColours {
  bool bold = false;
  bool blink = false;
  int foreground = 39;  // 30-37, 39 the default
  int background = 49;  // 40-47, 49 the default
};

// Colours in force at each row's first occurrence of `text`, following the
// SGR sequences of a `capture-pane -e` that carry over from row to row.
CellColours coloursAt(const std::vector<std::string>& rows, int row, const std::string& text) {
  CellColours state;
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    const std::string& line = rows[static_cast<size_t>(r)];
    for (size_t i = 0; i < line.size();) {
      if (r == row - 1 && line.compare(i, text.size(), text) == 0) return state;
      if (line[i] == '\x1b' && i + 1 < line.size() && line[i + 1] == '[') {
        size_t end = line.find_first_of("ABCDEFGHJKSTfmhl", i + 2);
        if (end == std::string::npos) break;
        if (line[end] == 'm') {
          std::string params = line.substr(i + 2, end - i - 2);
          size_t start = 0;
          do {
            size_t semi = params.find(';', start);
            int p = std::atoi(params.substr(start, semi - start).c_str());
            if (p == 0) state = CellColours{};
            if (p == 1) state.bold = true;
            if (p == 22) state.bold = false;
            if (p == 5) state.blink = true;
            if (p == 25) state.blink = false;
            if ((p >= 30 && p <= 37) || p == 39) state.foreground = p;
            if ((p >= 40 && p <= 47) || p == 49) state.background = p;
            start = semi == std::string::npos ? params.size() + 1 : semi + 1;
          } while (start <= params.size());
        }
        i = end + 1;
      } else {
        ++i;
      }
    }
  }
  ADD_FAILURE() << "\"" << text << "\" is not on row " << row;
  return state;
}

std::string joined(const std::vector<std::string>& rows) {
  std::string text;
  for (const auto& row : rows) text += row + "\n";
  return text;
}

TEST(RealTerminal, PreviewPagesThroughTheBulletinAndLeavesTheTerminalSane) {
  if (sh("command -v tmux >/dev/null 2>&1").status != 0) {
    GTEST_SKIP() << "tmux is not installed; the real-terminal test needs it";
  }
  ExampleBoard board;
  Tmux tmux(board.at("tmux.sock"));
  // After the program the pane's own shell records the exit status and the
  // terminal modes, then stays so the finish screen can be read.
  std::string pane = board.program() + "; status=$?; stty -a > " + q(board.at("stty.txt")) +
                     "; echo $status > " + q(board.at("status.tmp")) + "; mv " +
                     q(board.at("status.tmp")) + " " + q(board.at("status")) + "; exec sleep 600";
  ASSERT_EQ(tmux.run("new-session -d -x 80 -y 25 " + q(pane)).status, 0);

  // Page one: the 24 first lines of NEWS.ANS from row 2, waiting for a key.
  auto onScreen = [&](const std::string& text, int row) {
    return tmux.rows()[static_cast<size_t>(row - 1)].find(text) != std::string::npos;
  };
  ASSERT_TRUE(waitUntil([&] { return onScreen("Upload your best screens", 24); }))
      << joined(tmux.rows());
  // A moment more shows that the page stays: the preview waits for a key.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  std::vector<std::string> page = tmux.rows();
  EXPECT_EQ(page[0], "");
  EXPECT_EQ(page[1].rfind("GAZETRON - the board's news", 0), 0u) << page[1];
  EXPECT_EQ(page[5].rfind("  \u2554\u2550\u2550", 0), 0u) << "box corners as glyphs: " << page[5];
  EXPECT_NE(page[6].find("20-Dec-1996"), std::string::npos);
  EXPECT_EQ(page[23].rfind("Upload your best screens", 0), 0u);
  EXPECT_EQ(joined(page).find("Press <ENTER>"), std::string::npos) << "only one page so far";
  std::vector<std::string> colours = tmux.rows(true);
  CellColours credit = coloursAt(colours, 2, "GAZETRON - the board's news");
  EXPECT_TRUE(credit.bold);
  EXPECT_EQ(credit.foreground, 37);
  EXPECT_EQ(credit.background, 44) << "white on blue";
  CellColours body = coloursAt(colours, 9, "Echo mail now arrives every night.");
  EXPECT_FALSE(body.bold);
  EXPECT_EQ(body.foreground, 37);
  EXPECT_TRUE(body.background == 40 || body.background == 49) << body.background;
  CellColours date = coloursAt(colours, 7, "20-Dec-1996");
  EXPECT_TRUE(date.bold);
  EXPECT_EQ(date.foreground, 36) << "DATECOLOUR 11, light cyan";
  CellColours blinking = coloursAt(colours, 21, "ANSI art");
  EXPECT_TRUE(blinking.blink) << "a blinking colour code blinks on the terminal";
  EXPECT_TRUE(blinking.bold);
  EXPECT_EQ(blinking.foreground, 31);
  EXPECT_FALSE(coloursAt(colours, 21, "12-Nov-1996").blink);

  // A key shows the rest: three more lines, and the wait at the end.
  ASSERT_EQ(tmux.run("send-keys Space").status, 0);
  ASSERT_TRUE(waitUntil([&] { return onScreen("Press <ENTER> to continue", 25); }))
      << joined(tmux.rows());
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  page = tmux.rows();
  EXPECT_EQ(page[24], std::string(25, ' ') + "Press <ENTER> to continue \u263A");
  EXPECT_EQ(page[23], "");
  EXPECT_EQ(page[20].rfind("Upload your best screens", 0), 0u) << joined(page);
  EXPECT_EQ(joined(page).find("Finished"), std::string::npos) << "still waiting for a key";

  // Another key ends the preview on the finish screen.
  ASSERT_EQ(tmux.run("send-keys x").status, 0);
  ASSERT_TRUE(waitUntil([&] { return fileExists(board.at("status")); })) << joined(tmux.rows());
  page = tmux.rows();
  EXPECT_EQ(page[2], "       Finished") << joined(page);
  EXPECT_EQ(page[4], " GAZETRON.EXE  Version 2.1");
  CellColours finished = coloursAt(tmux.rows(true), 3, "Finished");
  EXPECT_EQ(finished.foreground, 30);
  EXPECT_EQ(finished.background, 47) << "black on light grey";

  EXPECT_EQ(readFile(board.at("status")), "0\n");
  std::string modes = readFile(board.at("stty.txt"));
  EXPECT_NE(modes.find(" icanon"), std::string::npos) << modes;
  EXPECT_NE(modes.find(" echo "), std::string::npos) << modes;
  EXPECT_EQ(modes.find("-icanon"), std::string::npos) << modes;
  EXPECT_EQ(modes.find(" -echo "), std::string::npos) << modes;
  board.expectFinishedFiles();
}

// An editor that leaves the terminal in its own colours: the screens after
// it are black on light grey again, as the run's first ones were. A news
// file of a few million lines keeps the "Writing files" screen up long
// enough to look at.
TEST(RealTerminal, TheScreensAfterTheEditorHaveTheStartUpColours) {
  if (sh("command -v tmux >/dev/null 2>&1").status != 0) {
    GTEST_SKIP() << "tmux is not installed; the real-terminal test needs it";
  }
  ExampleBoard board;
  writeFile(board.at("editor"), "#!/bin/sh\nprintf '\\033[0m\\033[32;40m'\n");
  ASSERT_EQ(::chmod(board.at("editor").c_str(), 0755), 0);
  std::string config = readFile(board.at("GAZETRON.CFG"));
  config += "EDITOR " + board.at("editor") + CRLF "PREVIEW N" CRLF "DELENTRY 0" CRLF;
  writeFile(board.at("GAZETRON.CFG"), config);
  std::string entry = "01-Dec-96" CRLF "Headline" CRLF "Body line" CRLF "---" CRLF;
  std::string news;
  news.reserve(entry.size() * 750000);
  for (int i = 0; i < 750000; ++i) news += entry;
  writeFile(board.at("NEWS.TXT"), news);

  Tmux tmux(board.at("tmux.sock"));
  std::string pane = board.program() + "; echo $? > " + q(board.at("status")) + "; exec sleep 600";
  ASSERT_EQ(tmux.run("new-session -d -x 80 -y 25 " + q(pane)).status, 0);
  std::vector<std::string> colours;
  ASSERT_TRUE(waitUntil(
      [&] {
        colours = tmux.rows(true);
        return colours[4].find("Writing files") != std::string::npos;
      },
      60))
      << joined(tmux.rows());
  CellColours writing = coloursAt(colours, 5, "Writing files");
  EXPECT_EQ(writing.foreground, 30);
  EXPECT_EQ(writing.background, 47) << "black on light grey";
  ASSERT_TRUE(waitUntil([&] { return fileExists(board.at("status")); }, 120));
  EXPECT_EQ(readFile(board.at("status")), "0\n");
}

TEST(RealTerminal, UnattendedRunEndsOnItsOwnWithAReadableLog) {
  ExampleBoard board;
  // A run that waited for a key would be stopped by timeout (status 124).
  CommandResult run = sh(board.program("timeout 60 ") + " </dev/null >" + q(board.at("run.log")) +
                         " 2>" + q(board.at("run.err")) + "; echo $?");
  EXPECT_EQ(run.output, "0\n") << readFile(board.at("run.err"));
  std::string log = readFile(board.at("run.log"));
  EXPECT_TRUE(isUtf8(log));
  for (char c : log) {
    ASSERT_TRUE(static_cast<unsigned char>(c) >= 0x20 || c == '\n')
        << "control byte " << static_cast<int>(c) << " in the log:\n"
        << log;
  }
  for (const char* text :
       {"Reading config file\n", "Altering ", "Copying files to BBS\\TXT\n",
        "Copying NEWS.A?? files to ALTNEWS.A??\n", "GAZETRON - the board's news",
        "Echo mail now arrives every night.\n", "\u2554\u2550\u2550",
        "Press <ENTER> to continue \u263A\n", "Finished\n", "GAZETRON.EXE  Version 2.1\n"}) {
    EXPECT_NE(log.find(text), std::string::npos) << text << " missing in:\n" << log;
  }
  EXPECT_LT(log.find("Press <ENTER>"), log.find("Finished")) << "the preview came first";
  EXPECT_EQ(readFile(board.at("run.err")), "");
  board.expectFinishedFiles();
}

}  // namespace
}  // namespace gazetron::testing
