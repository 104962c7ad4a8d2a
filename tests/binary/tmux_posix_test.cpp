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

// The row (from 1) that holds `text`, the last one when several do; 0 when
// none does.
int rowOf(const std::vector<std::string>& rows, const std::string& text) {
  for (int r = static_cast<int>(rows.size()); r >= 1; --r) {
    if (rows[static_cast<size_t>(r - 1)].find(text) != std::string::npos) return r;
  }
  return 0;
}

bool hasTmux() { return sh("command -v tmux >/dev/null 2>&1").status == 0; }
bool hasTmuxAndBash() { return hasTmux() && sh("command -v bash >/dev/null 2>&1").status == 0; }

// The pane's lines with the lines the terminal wrapped joined again, so a
// long line reads whole when it was written whole.
std::string logicalLines(const Tmux& tmux) { return tmux.run("capture-pane -p -J").output; }

// An interactive shell with job control in an 80 x 25 tmux pane, as an
// operator has it: the program runs as one of its jobs.
class InteractiveShell {
 public:
  explicit InteractiveShell(const ExampleBoard& board) : tmux_(board.at("tmux.sock")) {
    std::string shell =
        "env -i PATH=/usr/local/bin:/usr/bin:/bin TERM=screen HOME=" + q(board.home()) +
        " HISTFILE=/dev/null PS1='$ ' bash --norc --noprofile -i";
    EXPECT_EQ(tmux_.run("new-session -d -x 80 -y 25 " + q(shell)).status, 0);
    EXPECT_TRUE(waitUntil([&] { return prompting(); })) << joined(tmux_.rows());
  }
  // Types a command line and Enter.
  void type(const std::string& line) const {
    EXPECT_EQ(tmux_.run("send-keys -l " + q(line)).status, 0);
    EXPECT_EQ(tmux_.run("send-keys Enter").status, 0);
  }
  void keys(const std::string& keys) const { EXPECT_EQ(tmux_.run("send-keys " + keys).status, 0); }
  const Tmux& tmux() const { return tmux_; }
  // True when the shell's prompt (its trailing blank trimmed) is the last
  // line on the screen: no job has the terminal.
  bool prompting() const {
    std::vector<std::string> rows = tmux_.rows();
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    return !rows.empty() && rows.back() == "$";
  }

 private:
  Tmux tmux_;
};

// Adds lines to the board's configuration.
void configure(const ExampleBoard& board, const std::string& lines) {
  writeFile(board.at("GAZETRON.CFG"), readFile(board.at("GAZETRON.CFG")) + lines);
}

// The example board without its preview.
void noPreview(const ExampleBoard& board) {
  std::string config = readFile(board.at("GAZETRON.CFG"));
  size_t at = config.find("PREVIEW Y" CRLF);
  ASSERT_NE(at, std::string::npos);
  writeFile(board.at("GAZETRON.CFG"), config.replace(at, 9, "PREVIEW N"));
}

// The signals a process ignores, from the "SigIgn:" line of its
// /proc/<pid>/status: bit n - 1 stands for signal n.
unsigned long long ignoredSignals(const std::string& status) {
  size_t at = status.find("SigIgn:");
  if (at == std::string::npos) return 0;
  return std::stoull(status.substr(at + 7), nullptr, 16);
}
bool ignores(unsigned long long signals, int signal) { return (signals >> (signal - 1)) & 1; }

// A stand-in editor that records which signals it started with ignored and
// every SIGINT it catches, then runs until the test lets it end.
void installEditor(const ExampleBoard& board) {
  writeFile(board.at("editor"),
            "#!/bin/sh\n"
            "trap 'echo INT >> " +
                q(board.at("caught")) +
                "' INT\n"
                "cat /proc/$$/status > " +
                q(board.at("editor.status")) +
                "\n"
                "while [ ! -f " +
                q(board.at("done")) + " ]; do sleep 0.05; done\n");
  ASSERT_EQ(::chmod(board.at("editor").c_str(), 0755), 0);
  configure(board, "EDITOR " + board.at("editor") + CRLF);
}

TEST(RealTerminal, PreviewPagesThroughTheBulletinAndLeavesTheTerminalSane) {
  if (!hasTmux()) {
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
  if (!hasTmux()) {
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

// The program alone in a pane, then its status, then a pause so the screen
// can be read.
std::string paneRunning(const ExampleBoard& board) {
  return board.program() + "; echo $? > " + q(board.at("status.tmp")) + "; mv " +
         q(board.at("status.tmp")) + " " + q(board.at("status")) + "; exec sleep 600";
}

// Given a run that ends on the input-missing screen with a warning from the
// configuration, the stderr lines under the screen come in the terminal's
// own colours, each long line whole, and the warning that the screen's clear
// wiped is shown again with the summary line.
TEST(RealTerminal, StderrLinesUnderAScreenAreWholeInTheTerminalsColours) {
  if (!hasTmux()) GTEST_SKIP() << "tmux is not installed; the real-terminal test needs it";
  ExampleBoard board;
  ASSERT_EQ(::unlink(board.at("NEWS.TXT").c_str()), 0);
  configure(board, "TEXTCOLOR 7" CRLF);
  Tmux tmux(board.at("tmux.sock"));
  ASSERT_EQ(tmux.run("new-session -d -x 80 -y 25 " + q(paneRunning(board))).status, 0);
  ASSERT_TRUE(waitUntil([&] { return fileExists(board.at("status")); })) << joined(tmux.rows());
  EXPECT_EQ(readFile(board.at("status")), "4\n");

  std::vector<std::string> rows = tmux.rows();
  EXPECT_NE(rows[3].find(" MISSING"), std::string::npos) << joined(rows);
  std::vector<std::string> colours = tmux.rows(true);
  CellColours missing = coloursAt(colours, 4, "INPUT FILE");
  EXPECT_EQ(missing.foreground, 33);
  EXPECT_EQ(missing.background, 41) << "the screen itself is yellow on red";
  CellColours error = coloursAt(colours, 5, "gazetron: the news file");
  EXPECT_EQ(error.foreground, 39);
  EXPECT_EQ(error.background, 49) << "the stderr line is in the terminal's own colours";
  EXPECT_FALSE(error.bold);

  std::vector<std::string> lines = splitLines(logicalLines(tmux));
  auto lineAt = [&](const std::string& start) {
    for (size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].rfind(start, 0) == 0) return i;
    }
    ADD_FAILURE() << "no line begins with " << start << ":\n" << joined(lines);
    return lines.size();
  };
  size_t report = lineAt("gazetron: the news file");
  size_t warning = lineAt("gazetron: line ");
  size_t summary = lineAt("GAZETRON ");
  ASSERT_LT(summary, lines.size());
  // Files are named as the host spells them.
  EXPECT_EQ(lines[report], "gazetron: the news file " + board.home() +
                               "/NEWS.TXT is missing: write the board's news into it, "
                               "or name it with INFILENAME in " +
                               board.home() + "/GAZETRON.CFG");
  EXPECT_NE(lines[warning].find("GAZETRON.CFG: "), std::string::npos) << lines[warning];
  EXPECT_NE(lines[warning].find("TEXTCOLOUR"), std::string::npos) << lines[warning];
  EXPECT_LT(report, warning) << "shown again after the last screen";
  EXPECT_EQ(warning + 1, summary);
  EXPECT_NE(lines[summary].find(", 1 warning; exit status 4"), std::string::npos) << lines[summary];
  CellColours again = coloursAt(colours, rowOf(rows, "GAZETRON.CFG: "), "GAZETRON.CFG: ");
  EXPECT_EQ(again.foreground, 39);
  EXPECT_EQ(again.background, 49);
}

// Given a run that finishes, its warnings are read under the finish screen;
// the screen above them is as it always is.
TEST(RealTerminal, WarningsAreShownAgainUnderTheFinishScreen) {
  if (!hasTmux()) GTEST_SKIP() << "tmux is not installed; the real-terminal test needs it";
  ExampleBoard board;
  configure(board, "TEXTCOLOR 7" CRLF);
  noPreview(board);
  Tmux tmux(board.at("tmux.sock"));
  ASSERT_EQ(tmux.run("new-session -d -x 80 -y 25 " + q(paneRunning(board))).status, 0);
  ASSERT_TRUE(waitUntil([&] { return fileExists(board.at("status")); })) << joined(tmux.rows());
  EXPECT_EQ(readFile(board.at("status")), "0\n");
  std::vector<std::string> rows = tmux.rows();
  EXPECT_EQ(rows[2], "       Finished") << joined(rows);
  EXPECT_EQ(rows[4], " GAZETRON.EXE  Version 2.1");
  EXPECT_EQ(rows[13].rfind("gazetron: line ", 0), 0u) << "from row 14, where the screen ends\n"
                                                      << joined(rows);
  EXPECT_NE(logicalLines(tmux).find("TEXTCOLOUR"), std::string::npos);
  int summary = rowOf(rows, "GAZETRON 2");
  ASSERT_GT(summary, 14) << joined(rows);
  EXPECT_NE(logicalLines(tmux).find(", 1 warning; exit status 0"), std::string::npos);
  CellColours colours = coloursAt(tmux.rows(true), summary, "GAZETRON 2");
  EXPECT_EQ(colours.foreground, 39);
  EXPECT_EQ(colours.background, 49);
  board.expectFinishedFiles();
}

// Given `gazetron &` in an interactive shell, the run finishes in the
// background: it leaves the terminal's modes alone, so the system does not
// stop it (SIGTTOU), and it needs no key.
TEST(RealTerminal, ARunInTheBackgroundOfAShellFinishes) {
  if (!hasTmuxAndBash()) GTEST_SKIP() << "tmux and bash are needed for the job-control test";
  ExampleBoard board;
  noPreview(board);
  InteractiveShell shell(board);
  shell.type("{ " + board.program() + "; echo $? > " + q(board.at("status")) + "; } &");
  if (!waitUntil([&] { return fileExists(board.at("status")); }, 30)) {
    shell.type("jobs -l");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    FAIL() << "the background run did not finish:\n" << joined(shell.tmux().rows());
  }
  EXPECT_EQ(readFile(board.at("status")), "0\n");
  board.expectFinishedFiles();
}

// Given Ctrl+Z in the preview, the shell gets the terminal back in its own
// modes and colours; after fg one key (no Enter) moves the preview on, in
// the bulletin's colours, and the run ends as it would have.
TEST(RealTerminal, CtrlZAndFgInThePreview) {
  if (!hasTmuxAndBash()) GTEST_SKIP() << "tmux and bash are needed for the job-control test";
  ExampleBoard board;
  InteractiveShell shell(board);
  const Tmux& tmux = shell.tmux();
  shell.type(board.program());
  ASSERT_TRUE(waitUntil([&] { return tmux.rows()[23].rfind("Upload your best screens", 0) == 0; }))
      << joined(tmux.rows());

  shell.keys("C-z");
  ASSERT_TRUE(waitUntil([&] { return rowOf(tmux.rows(), "Stopped") > 0; })) << joined(tmux.rows());
  CellColours stopped = coloursAt(tmux.rows(true), rowOf(tmux.rows(), "Stopped"), "Stopped");
  EXPECT_EQ(stopped.foreground, 39) << "the shell's own colours";
  EXPECT_EQ(stopped.background, 49);
  shell.type("stty -a > " + q(board.at("stty-stopped.txt")) + "; fg");
  ASSERT_TRUE(waitUntil([&] { return fileExists(board.at("stty-stopped.txt")); }));
  std::string modes = readFile(board.at("stty-stopped.txt"));
  EXPECT_EQ(modes.find("-icanon"), std::string::npos) << modes;
  EXPECT_EQ(modes.find(" -echo "), std::string::npos) << modes;

  // The line fg prints is the job's command; then the job has the terminal.
  ASSERT_TRUE(waitUntil([&] {
    return rowOf(tmux.rows(), "$ stty -a") < rowOf(tmux.rows(), "GAZETRON=");
  })) << joined(tmux.rows());
  shell.keys("x");
  ASSERT_TRUE(waitUntil([&] {
    return tmux.rows()[24].find("Press <ENTER> to continue") != std::string::npos;
  })) << "one key moves the preview on after fg\n"
      << joined(tmux.rows());
  std::vector<std::string> rows = tmux.rows();
  CellColours body = coloursAt(tmux.rows(true), rowOf(rows, "Upload your best screens"),
                               "Upload your best screens");
  EXPECT_EQ(body.foreground, 37) << "TEXTCOLOUR 7 again after the shell's colours";

  shell.keys("y");
  ASSERT_TRUE(waitUntil([&] { return tmux.rows()[2] == "       Finished"; }))
      << joined(tmux.rows());
  shell.type("echo $? > " + q(board.at("status.tmp")) + "; stty -a > " + q(board.at("stty.txt")) +
             "; mv " + q(board.at("status.tmp")) + " " + q(board.at("status")));
  ASSERT_TRUE(waitUntil([&] { return fileExists(board.at("status")); })) << joined(tmux.rows());
  EXPECT_EQ(readFile(board.at("status")), "0\n");
  modes = readFile(board.at("stty.txt"));
  EXPECT_EQ(modes.find("-icanon"), std::string::npos) << modes;
  EXPECT_EQ(modes.find(" -echo "), std::string::npos) << modes;
  board.expectFinishedFiles();
}

// Given the preview, an arrow key counts once, and two keys sent one after
// the other count twice, however close together they come.
TEST(RealTerminal, EachKeyPressInThePreviewCountsOnce) {
  if (!hasTmux()) GTEST_SKIP() << "tmux is not installed; the real-terminal test needs it";
  const struct {
    const char* what;
    std::vector<std::string> presses;
    bool finished;
  } cases[] = {
      {"an arrow key: the last page, waiting", {"Up"}, false},
      {"two keys: past the last page", {"x", "y"}, true},
  };
  for (const auto& c : cases) {
    ExampleBoard board;
    Tmux tmux(board.at("tmux.sock"));
    ASSERT_EQ(tmux.run("new-session -d -x 80 -y 25 " + q(paneRunning(board))).status, 0);
    ASSERT_TRUE(waitUntil([&] {
      return tmux.rows()[23].rfind("Upload your best screens", 0) == 0;
    })) << joined(tmux.rows());
    for (const std::string& key : c.presses) ASSERT_EQ(tmux.run("send-keys " + key).status, 0);
    if (c.finished) {
      EXPECT_TRUE(waitUntil([&] { return fileExists(board.at("status")); })) << c.what << "\n"
                                                                             << joined(tmux.rows());
      continue;
    }
    ASSERT_TRUE(waitUntil([&] {
      return tmux.rows()[24].find("Press <ENTER>") != std::string::npos;
    })) << c.what;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(fileExists(board.at("status"))) << c.what << ": still waiting for a key";
    ASSERT_EQ(tmux.run("send-keys x").status, 0);
    EXPECT_TRUE(waitUntil([&] { return fileExists(board.at("status")); })) << c.what;
  }
}

// Given an editor that catches SIGINT, Ctrl+C while it runs is the editor's:
// the run survives it and goes on. The editor starts with SIGINT and SIGQUIT
// in their default state; after it, Ctrl+C ends the run as before.
TEST(RealTerminal, CtrlCAtTheEditorIsTheEditors) {
  if (!hasTmuxAndBash()) GTEST_SKIP() << "tmux and bash are needed for the job-control test";
  ExampleBoard board;
  installEditor(board);
  InteractiveShell shell(board);
  const Tmux& tmux = shell.tmux();
  shell.type(board.program());
  ASSERT_TRUE(waitUntil([&] { return fileExists(board.at("editor.status")); }))
      << joined(tmux.rows());
  shell.keys("C-c");
  ASSERT_TRUE(waitUntil([&] { return readFile(board.at("caught")) == "INT\n"; }))
      << joined(tmux.rows());
  writeFile(board.at("done"), "");
  ASSERT_TRUE(waitUntil([&] { return tmux.rows()[23].rfind("Upload your best screens", 0) == 0; }))
      << "the run went on to the preview\n"
      << joined(tmux.rows());
  unsigned long long ignored = ignoredSignals(readFile(board.at("editor.status")));
  EXPECT_FALSE(ignores(ignored, SIGINT));
  EXPECT_FALSE(ignores(ignored, SIGQUIT));
  board.expectFinishedFiles();

  shell.keys("C-c");
  ASSERT_TRUE(waitUntil([&] { return shell.prompting(); })) << joined(tmux.rows());
  shell.type("echo $? > " + q(board.at("status.tmp")) + "; stty -a > " + q(board.at("stty.txt")) +
             "; mv " + q(board.at("status.tmp")) + " " + q(board.at("status")));
  ASSERT_TRUE(waitUntil([&] { return fileExists(board.at("status")); })) << joined(tmux.rows());
  EXPECT_EQ(readFile(board.at("status")), "130\n") << "ended by SIGINT";
  std::string modes = readFile(board.at("stty.txt"));
  EXPECT_EQ(modes.find("-icanon"), std::string::npos) << modes;
  EXPECT_EQ(modes.find(" -echo "), std::string::npos) << modes;
}

// Given a run started with SIGINT and SIGQUIT ignored (as a shell without job
// control starts a background job), they stay ignored: by the editor, and by
// the run, which Ctrl+C does not end.
TEST(RealTerminal, SignalsIgnoredAtTheStartStayIgnored) {
  if (!hasTmuxAndBash()) GTEST_SKIP() << "tmux and bash are needed for the job-control test";
  ExampleBoard board;
  installEditor(board);
  writeFile(board.at("done"), "");
  InteractiveShell shell(board);
  const Tmux& tmux = shell.tmux();
  shell.type("trap '' INT QUIT; " + board.program());
  ASSERT_TRUE(waitUntil([&] { return tmux.rows()[23].rfind("Upload your best screens", 0) == 0; }))
      << joined(tmux.rows());
  unsigned long long ignored = ignoredSignals(readFile(board.at("editor.status")));
  EXPECT_TRUE(ignores(ignored, SIGINT));
  EXPECT_TRUE(ignores(ignored, SIGQUIT));
  shell.keys("C-c");
  shell.keys("x");
  ASSERT_TRUE(waitUntil([&] { return tmux.rows()[24].find("Press <ENTER>") != std::string::npos; }))
      << "Ctrl+C did not end the run\n"
      << joined(tmux.rows());
  shell.keys("y");
  ASSERT_TRUE(waitUntil([&] { return tmux.rows()[2] == "       Finished"; }))
      << joined(tmux.rows());
  shell.type("echo $? > " + q(board.at("status")));
  ASSERT_TRUE(waitUntil([&] { return fileExists(board.at("status")); }));
  EXPECT_EQ(readFile(board.at("status")), "0\n");
}

}  // namespace
}  // namespace gazetron::testing
