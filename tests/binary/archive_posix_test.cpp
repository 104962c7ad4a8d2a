// The real program keeping an archive of expired entries (ARCHIVE) and
// expiring by calendar days (EXPIREDAYS), on the host's clock: the dates of
// the news file are made from today, so that the limit falls where a case
// wants it (a month end, a year end, 29 February). Two nights of expiry
// leave the news file and the archive byte for byte as expected; a fault or
// a signal between the archive's rename and the news file's leaves both
// old, or both new; an archive that is a link stays one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "binary/fault_board.h"

namespace gazetron::testing {
namespace {

namespace fs = std::filesystem;
using std::chrono::days;
using std::chrono::sys_days;
using std::chrono::year_month_day;

// Today on the local clock, as the program reads it.
sys_days localToday() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  return sys_days{std::chrono::year{local.tm_year + 1900} /
                  std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)} /
                  std::chrono::day{static_cast<unsigned>(local.tm_mday)}};
}

// "31-12-2026", as the news file gives it (day first, YOURFORMAT 1).
std::string dateLine(sys_days date) {
  const year_month_day ymd{date};
  char text[16];
  std::snprintf(text, sizeof text, "%02u-%02u-%04d", static_cast<unsigned>(ymd.day()),
                static_cast<unsigned>(ymd.month()), static_cast<int>(ymd.year()));
  return text;
}

// "31-Dec-2026", as --check names a day.
std::string dayText(sys_days date) {
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const year_month_day ymd{date};
  char text[16];
  std::snprintf(text, sizeof text, "%02u-%s-%04d", static_cast<unsigned>(ymd.day()),
                kMonths[static_cast<unsigned>(ymd.month()) - 1], static_cast<int>(ymd.year()));
  return text;
}

std::string entry(sys_days date, const std::string& headline) {
  return dateLine(date) + CRLF + headline + CRLF "Its body." CRLF "---" CRLF;
}

// Runs `night` once, and once more should the day have turned meanwhile,
// so that the dates it made are today's when the program reads them.
void onOneDay(const std::function<void(sys_days today)>& night) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    const sys_days today = localToday();
    night(today);
    if (localToday() == today) return;
  }
  GTEST_SKIP() << "the day turned twice while the runs went on";
}

// The archive after two nights, with both files compared byte for byte:
// the first night takes the entries over 30 days old, the second (with the
// limit made 9 days, as if three weeks had passed) the next one, below the
// first night's.
TEST(ArchiveRun, TwoNightsOfExpiryLeaveBothFilesAsExpected) {
  onOneDay([](sys_days today) {
    FaultBoard board;
    const std::string old1 = entry(today - days{400}, "Last year");
    const std::string old2 = entry(today - days{31}, "Thirty-one days ago");
    const std::string mid =
        entry(today - days{30}, "Thirty days ago") + entry(today - days{10}, "Ten days ago");
    board.writeNews(old1 + old2 + mid + entry(today, "Today"));
    board.writeConfig({{"ARCHIVE", "OLDNEWS.TXT"}, {"EXPIREDAYS", "30"}});
    auto first = board.run();
    ASSERT_EQ(first.status, 0) << first.errors;
    EXPECT_EQ(first.errors, "");
    EXPECT_EQ(visible(board.news()), visible(mid + entry(today, "Today")));
    EXPECT_EQ(visible(readFile(board.home + "/OLDNEWS.TXT")), visible(old1 + old2));

    const std::string typed = entry(today, "Typed tonight");
    board.writeNews(board.news() + typed);
    board.writeConfig({{"ARCHIVE", "OLDNEWS.TXT"}, {"EXPIREDAYS", "9"}});
    auto second = board.run();
    ASSERT_EQ(second.status, 0) << second.errors;
    EXPECT_EQ(visible(board.news()), visible(entry(today, "Today") + typed));
    EXPECT_EQ(visible(readFile(board.home + "/OLDNEWS.TXT")), visible(old1 + old2 + mid));
    EXPECT_TRUE(contains(second.log, " 2 expired, 2 removed from the news file, 2 archived, "))
        << second.log;
  });
}

// EXPIREDAYS through the binary, with the limit on the last day of last
// month, the last day of last year and 29 February 2024: the day before the
// limit goes, the limit and the day after it stay.
TEST(ArchiveRun, ExpireDaysCountsAcrossAMonthEndAYearEndAnd29February) {
  onOneDay([](sys_days today) {
    const year_month_day ymd{today};
    const sys_days monthStart = sys_days{ymd.year() / ymd.month() / 1};
    const sys_days yearStart = sys_days{ymd.year() / 1 / 1};
    const sys_days leapDay = sys_days{std::chrono::year{2024} / 2 / 29};
    const struct {
      const char* what;
      sys_days limit;  // the first day that stays
    } cases[] = {
        {"the last day of last month", monthStart - days{1}},
        {"the first day of this month", monthStart},
        {"the last day of last year", yearStart - days{1}},
        {"the first day of this year", yearStart},
        {"29 February 2024", leapDay},
        {"1 March 2024", leapDay + days{1}},
    };
    for (const auto& c : cases) {
      const long long n = (today - c.limit).count();
      // Today itself: EXPIREDAYS 0 counts no days.
      if (n < 1) continue;
      SCOPED_TRACE(std::string(c.what) + ": EXPIREDAYS " + std::to_string(n));
      FaultBoard board;
      const std::string before = entry(c.limit - days{1}, "The day before");
      const std::string kept =
          entry(c.limit, "The first kept day") + entry(c.limit + days{1}, "The day after");
      board.writeNews(before + kept);
      board.writeConfig({{"EXPIREDAYS", std::to_string(n)}, {"ARCHIVE", "OLDNEWS.TXT"}});
      board.arguments = "--check";
      auto check = board.run();
      EXPECT_EQ(check.status, 0) << check.errors;
      EXPECT_TRUE(contains(check.log, "; EXPIREDAYS " + std::to_string(n) +
                                          ": entries dated before " + dayText(c.limit) + " expire"))
          << check.log;
      board.arguments = "";
      auto run = board.run();
      ASSERT_EQ(run.status, 0) << run.errors;
      EXPECT_EQ(visible(board.news()), visible(kept));
      EXPECT_EQ(visible(readFile(board.home + "/OLDNEWS.TXT")), visible(before));
    }
  });
}

#define REQUIRE_STRACE()                                       \
  if (shell("command -v strace >/dev/null 2>&1") != 0)         \
  GTEST_SKIP() << "strace is not installed; these cases make " \
                  "system calls fail with it (apt-get install strace)"

// A board whose night moves one entry into last night's archive.
class TracedArchiveBoard : public FaultBoard {
 public:
  TracedArchiveBoard() {
    writeConfig(
        {{"ARCHIVE", "OLDNEWS.TXT"}, {"DELENTRY", "500000"}, {"FILECOPY", "N"}, {"ALTNEWS", "N"}});
    putBackLastNight();
  }
  void putBackLastNight() {
    writeNews(kNews);
    writeFile(home + "/OLDNEWS.TXT", kArchive);
    for (const std::string& name : listing(home)) {
      if (name.rfind(".gazetron-", 0) == 0) fs::remove(home + "/" + name);
    }
  }
  std::vector<std::string> temporaries() const {
    std::vector<std::string> found;
    for (const std::string& directory : {home, work}) {
      for (const std::string& name : listing(directory)) {
        if (name.rfind(".gazetron-", 0) == 0) found.push_back(name);
      }
    }
    return found;
  }

  struct Traced {
    int status = -1;
    std::string errors;
    std::string trace;
  };
  Traced runTraced(const std::string& inject = "") {
    const std::string trace = path("trace");
    std::string command =
        "cd " + shellQuoted(work) +
        " && env -i PATH=/usr/bin:/bin ASAN_OPTIONS=detect_leaks=0 GAZETRON=" + shellQuoted(home) +
        " strace -o " + shellQuoted(trace) + " -e trace=rename,linkat " + inject + " " +
        shellQuoted(GAZETRON_BINARY) + " </dev/null >/dev/null 2>" + shellQuoted(path("errors"));
    Traced run;
    run.status = shell(command);
    run.errors = readFile(path("errors"));
    run.trace = readFile(trace);
    return run;
  }

  // Which call of `syscall` in the trace names `file` (the last part of a
  // path) as its `argument`-th quoted string; 0 for none.
  static int callNaming(const std::string& trace, const std::string& syscall,
                        const std::string& file, int argument) {
    int calls = 0;
    size_t start = 0;
    while (start < trace.size()) {
      size_t end = trace.find('\n', start);
      if (end == std::string::npos) end = trace.size();
      const std::string line = trace.substr(start, end - start);
      start = end + 1;
      if (line.rfind(syscall + "(", 0) != 0) continue;
      ++calls;
      size_t quote = std::string::npos;
      size_t at = 0;
      for (int i = 0; i < argument; ++i) {
        quote = line.find('"', at);
        if (quote == std::string::npos) break;
        at = line.find('"', quote + 1) + 1;
      }
      if (quote == std::string::npos) continue;
      const std::string quoted = line.substr(quote + 1, at - quote - 2);
      if (quoted.size() >= file.size() + 1 &&
          quoted.compare(quoted.size() - file.size() - 1, std::string::npos, "/" + file) == 0) {
        return calls;
      }
    }
    return 0;
  }

  static constexpr const char* kArchive = "01-01-1960" CRLF "An older archive" CRLF "---" CRLF;
  static const std::string kNews;
};

const std::string TracedArchiveBoard::kNews = newsFile(3);

// The archive takes its name first, the news file second: a failure of the
// news file's rename puts the old archive back, a signal then waits until
// both are in; with the old archive not kept aside (no hard link), the
// failure leaves it new and says so: the entry is in both, never in
// neither.
TEST(ArchiveRun, AFaultOrASignalBetweenTheTwoRenamesLeavesBothOldOrBothNew) {
  REQUIRE_STRACE();
  TracedArchiveBoard board;
  // Run twice, so that the calls are counted with last night's bulletins
  // there, as in every case below.
  ASSERT_EQ(board.runTraced().status, 0);
  board.putBackLastNight();
  auto clean = board.runTraced();
  ASSERT_EQ(clean.status, 0) << clean.errors;
  const std::string newNews = board.news();
  const std::string newArchive = readFile(board.home + "/OLDNEWS.TXT");
  ASSERT_NE(newNews, TracedArchiveBoard::kNews);
  ASSERT_EQ(newArchive.substr(0, std::string(TracedArchiveBoard::kArchive).size()),
            TracedArchiveBoard::kArchive);
  const int archiveRename = TracedArchiveBoard::callNaming(clean.trace, "rename", "OLDNEWS.TXT", 2);
  const int newsRename = TracedArchiveBoard::callNaming(clean.trace, "rename", "NEWS.TXT", 2);
  const int archiveKept = TracedArchiveBoard::callNaming(clean.trace, "linkat", "OLDNEWS.TXT", 1);
  ASSERT_GT(archiveRename, 0) << clean.trace;
  ASSERT_EQ(newsRename, archiveRename + 1) << clean.trace;
  ASSERT_GT(archiveKept, 0) << clean.trace;

  const struct {
    const char* what;
    std::string inject;
    int status;
    bool newsNew;
    bool archiveNew;
    std::string says;
  } cases[] = {
      {"the news file's rename fails",
       "-e inject=rename:error=EIO:when=" + std::to_string(newsRename), 1, false, false,
       "so none of " + board.home + "/OLDNEWS.TXT, " + board.home + "/NEWS.TXT was replaced"},
      {"the archive's rename fails",
       "-e inject=rename:error=EIO:when=" + std::to_string(archiveRename), 1, false, false,
       "Input/output error"},
      {"a signal at the news file's rename",
       "-e inject=rename:signal=SIGTERM:when=" + std::to_string(newsRename), 128 + SIGTERM, true,
       true, ""},
      {"a signal at the archive's rename",
       "-e inject=rename:signal=SIGTERM:when=" + std::to_string(archiveRename), 128 + SIGTERM, true,
       true, ""},
      {"the old archive not kept aside, then the news file's rename fails",
       "-e inject=linkat:error=EPERM:when=" + std::to_string(archiveKept) +
           " -e inject=rename:error=EIO:when=" + std::to_string(newsRename),
       1, false, true,
       "of the files that belong together, new: " + board.home +
           "/OLDNEWS.TXT; as they were: " + board.home + "/NEWS.TXT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    board.putBackLastNight();
    auto run = board.runTraced(c.inject);
    EXPECT_EQ(run.status, c.status) << run.errors;
    expectSameNews(board.news(), c.newsNew ? newNews : TracedArchiveBoard::kNews);
    EXPECT_EQ(readFile(board.home + "/OLDNEWS.TXT"),
              c.archiveNew ? newArchive : TracedArchiveBoard::kArchive);
    EXPECT_EQ(board.temporaries(), std::vector<std::string>{});
    if (!c.says.empty()) {
      EXPECT_TRUE(contains(run.errors, c.says)) << run.errors;
    }
  }
}

// A link at the archive's name stays a link: the file it leads to takes the
// entries, keeping its permissions. One that this user may not replace
// (read-only) stops the run before anything changes.
TEST(ArchiveRun, ALinkedArchiveStaysALinkAndAReadOnlyOneStopsTheRun) {
  FaultBoard board;
  fs::create_directories(board.path("store"));
  const std::string target = board.path("store/archive.txt");
  writeFile(target, TracedArchiveBoard::kArchive);
  ::chmod(target.c_str(), 0640);
  fs::create_symlink("../store/archive.txt", board.home + "/OLDNEWS.TXT");
  board.writeConfig({{"ARCHIVE", "OLDNEWS.TXT"}, {"DELENTRY", "500000"}});
  const std::string news = board.news();
  auto run = board.run();
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_TRUE(fs::is_symlink(board.home + "/OLDNEWS.TXT"));
  const std::string archived = readFile(target);
  EXPECT_EQ(archived.substr(0, std::string(TracedArchiveBoard::kArchive).size()),
            TracedArchiveBoard::kArchive);
  EXPECT_TRUE(contains(archived, "01-Jan-1970" CRLF "The board opens its doors" CRLF)) << archived;
  struct stat st;
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(listing(board.path("store")), std::set<std::string>{"archive.txt"});

  // Read-only: the news file, the archive and the bulletins stay.
  board.writeNews(news);
  writeFile(target, TracedArchiveBoard::kArchive);
  ::chmod(target.c_str(), 0444);
  const std::string ansi = readFile(board.work + "/NEWS.ANS");
  auto refused = board.run();
  EXPECT_EQ(refused.status, 1) << refused.errors;
  EXPECT_TRUE(contains(refused.errors, "the archive is read-only")) << refused.errors;
  expectSameNews(board.news(), news);
  EXPECT_EQ(readFile(target), TracedArchiveBoard::kArchive);
  EXPECT_EQ(readFile(board.work + "/NEWS.ANS"), ansi);
}

}  // namespace
}  // namespace gazetron::testing
