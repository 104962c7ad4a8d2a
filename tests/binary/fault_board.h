// The real program on a board of its own in a scratch directory, for the
// tests that run the binary against real host failures: the example
// board's settings with some changed, a news file of many entries, and a
// run with stdin and stdout that are not terminals, optionally inside a
// prefix (another user, a private mount namespace).
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "support/test_board.h"

namespace gazetron::testing {

inline std::string shellQuoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out.push_back(c);
    }
  }
  return out + "'";
}

// The exit status of a shell command, or -1 when it did not exit normally.
inline int shell(const std::string& command) {
  int status = std::system(command.c_str());
  return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline std::set<std::string> listing(const std::string& directory) {
  std::set<std::string> names;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(directory, ignored)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

inline bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The news file must come through byte for byte. A difference is told by
// its sizes rather than by printing a file of thousands of lines.
inline void expectSameNews(const std::string& after, const std::string& before) {
  EXPECT_TRUE(after == before) << "the news file changed: " << before.size() << " bytes before, "
                               << after.size() << " after";
}

// The example board's news file with `count` entries of 1995 between its
// entry of 1970 and its three of 1996, in date order, each with colour codes
// in its headline and body.
inline std::string newsFile(int count) {
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::string example = readFile(GAZETRON_SOURCE_DIR "/examples/board/NEWS.TXT");
  const size_t afterFirst = example.find("---" CRLF) + 5;
  std::string news = example.substr(0, afterFirst);
  for (int i = 0; i < count; ++i) {
    const int day = static_cast<int>(static_cast<long long>(i) * 336 / count);
    news += std::to_string(day % 28 + 1) + "-" + kMonths[day / 28] + "-95" CRLF;
    news += "Headline " + std::to_string(i) + " {00114}in yellow{0}" CRLF;
    news += "A body line with {01150}a highlighted{0} word, and some more text." CRLF;
    news += "Another body line." CRLF;
    news += "---" CRLF;
  }
  return news + example.substr(afterFirst);
}

// A board for the real program: the example board's settings with some
// changed, its home directory `home` and the directory the program runs in
// (`work`, where the outputs land, with the copy target BBS\TXT).
class FaultBoard {
 public:
  FaultBoard() : home(dir_.path() + "/board"), work(dir_.path() + "/work") {
    // Another user has to reach the board.
    ::chmod(dir_.path().c_str(), 0755);
    std::filesystem::create_directories(home);
    std::filesystem::create_directories(work + "/bbs/txt");
    writeNews(newsFile(20));
  }

  // The example's settings, with `changes` (keyword to value) put in, and
  // without its archive unless `changes` names one.
  void writeConfig(const std::map<std::string, std::string>& changes = {}) {
    std::string text = readFile(GAZETRON_SOURCE_DIR "/examples/board/GAZETRON.CFG");
    // No expiry and no preview unless a case asks for them.
    std::map<std::string, std::string> left = {{"DELENTRY", "0"}, {"PREVIEW", "N"}};
    for (const auto& [keyword, value] : changes) left[keyword] = value;
    std::string config;
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(start, end - start);
      start = end + 1;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      std::string keyword = line.substr(0, line.find(' '));
      // No archive unless a case asks for one: the cases of the news file
      // are about it alone.
      if (keyword == "ARCHIVE" && changes.count(keyword) == 0) continue;
      auto change = left.find(keyword);
      if (change != left.end()) {
        line = keyword + " " + change->second;
        left.erase(change);
      }
      config += line + CRLF;
    }
    for (const auto& [keyword, value] : left) config += keyword + " " + value + CRLF;
    writeFile(home + "/GAZETRON.CFG", config);
  }

  void writeNews(const std::string& bytes) { writeFile(home + "/NEWS.TXT", bytes); }
  std::string news() const { return readFile(home + "/NEWS.TXT"); }
  std::string path(const std::string& name) const { return dir_.path() + "/" + name; }
  // The news file's name as the program forms it and its screens show it,
  // and as the error stream names it, spelled as the host spells it.
  std::string newsName() const { return upperCased(home) + "\\NEWS.TXT"; }
  std::string newsHostName() const { return home + "/NEWS.TXT"; }

  struct Result {
    int status = -1;
    std::string log;     // stdout: the console's plain log
    std::string errors;  // stderr
  };

  // Runs the program in `work` with stdin and stdout not terminals. The
  // shell `setup` runs first and `after` once the program has ended (both
  // inside `prefix`, a command that runs the rest, such as another user's
  // or a private mount namespace's). PATH is `searchPath` for the program,
  // and `arguments` its command line.
  Result run(const std::string& prefix = "", const std::string& setup = "",
             const std::string& after = "") {
    std::string program = "PATH=" + shellQuoted(searchPath) + " \"$0\" " + arguments;
    if (terminalInput) {
      // script(1) gives the program a terminal of its own on stdin; its
      // stdout and stderr still go to the files.
      program = "GAZETRON_PROGRAM=\"$0\" script -qec " +
                shellQuoted("PATH=" + shellQuoted(searchPath) + " \"$GAZETRON_PROGRAM\" " +
                            arguments + " >&3 2>&4") +
                " /dev/null 3>&1 4>&2 </dev/null >/dev/null 2>&1";
    }
    std::string script = setup + "\n" + program + "\nstatus=$?\n" + after + "\nexit $status\n";
    std::string command = "cd " + shellQuoted(work) +
                          " && timeout -k 5 60 env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin "
                          "GAZETRON=" +
                          shellQuoted(home) + " " + prefix + " /bin/sh -c " + shellQuoted(script) +
                          " " + shellQuoted(GAZETRON_BINARY) + " </dev/null >" +
                          shellQuoted(path("log")) + " 2>" + shellQuoted(path("errors"));
    Result result;
    result.status = shell(command);
    result.log = readFile(path("log"));
    result.errors = readFile(path("errors"));
    return result;
  }

  std::string searchPath = "/usr/bin:/bin";
  // The program's command line, as the shell takes it.
  std::string arguments;
  // Stdin a terminal (stdout and stderr still files), as for an operator
  // who starts the run by hand.
  bool terminalInput = false;

 private:
  TempDir dir_;

 public:
  const std::string home;
  const std::string work;
};

// A private mount namespace where this process may mount a tmpfs, or "" when
// the host allows none (not root, or a container without the right).
inline const std::string& privateMountPrefix() {
  static const std::string prefix = [] {
    TempDir probe;
    std::string command =
        "unshare -m sh -c " +
        shellQuoted("mount -t tmpfs -o size=16k tmpfs " + shellQuoted(probe.path())) +
        " >/dev/null 2>&1";
    return shell(command) == 0 ? std::string("unshare -m") : std::string();
  }();
  return prefix;
}

#define REQUIRE_PRIVATE_MOUNT()                                                        \
  if (privateMountPrefix().empty())                                                    \
  GTEST_SKIP() << "this host lets no test mount a tmpfs in a private mount namespace " \
                  "(needs root and unshare -m)"

// How to run the program as a user who owns nothing in the board: as root,
// an unprivileged user; otherwise the test's own user, for whom a 0555
// directory is just as closed. Nothing when root cannot become another user
// who can still run the program.
inline std::optional<std::string> unprivilegedPrefix() {
  if (::geteuid() != 0) return std::string();
  for (std::string prefix :
       {"setpriv --reuid=65534 --regid=65534 --clear-groups", "runuser -u nobody --"}) {
    std::string probe = prefix + " test -x " + shellQuoted(GAZETRON_BINARY) + " >/dev/null 2>&1";
    if (shell(probe) == 0) return prefix;
  }
  return std::nullopt;
}

}  // namespace gazetron::testing
