// The archive of expired entries (ARCHIVE): what it holds after a run, for
// every way the news file and the archive can stand, that it reads back as
// a news file, and that it and the news file change together or not at all.
#include "finish/archive.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "finish/rewrite_fixture.h"
#include "support/test_board.h"

namespace gazetron::testing {
namespace {

// Today is 1996-03-15: DELENTRY 100 lets every entry before 15 February go.
std::vector<std::string> archiveConfig(const std::string& newestOnTop = "Y",
                                       std::vector<std::string> extra = {}) {
  std::vector<std::string> lines = config("100", "Y", newestOnTop);
  lines.push_back("ARCHIVE OLDNEWS.TXT");
  lines.insert(lines.end(), extra.begin(), extra.end());
  return lines;
}

// kNews's two expired entries as the operator typed them: a CR LF entry
// with an empty line, and one of lone LFs closed by a CR LF divider.
const std::string kArchived = "01-01-96" CRLF "Old headline" CRLF "Old body" CRLF CRLF "---" CRLF
                              "14-02-96\n"
                              "Feb headline\n"
                              "---" CRLF;
const std::string kKept =
    "15-02-96" CRLF "Kept headline" CRLF "Body A" CRLF CRLF "Body B" CRLF "---" CRLF;

// The name is of the file `file` (NEWS.TXT is not OLDNEWS.TXT).
bool names(const std::string& name, std::string_view file) {
  if (name.size() < file.size() ||
      name.compare(name.size() - file.size(), file.size(), file) != 0) {
    return false;
  }
  if (name.size() == file.size()) return true;
  const char before = name[name.size() - file.size() - 1];
  return before == '\\' || before == '/';
}

const std::vector<std::string> kBoardFiles = {"GAZETRON.CFG", "NEWS.ANS", "NEWS.ASC", "NEWS.TXT",
                                              "OLDNEWS.TXT"};

std::vector<std::string> withoutDivider(std::vector<std::string> lines) {
  std::erase(lines, std::string("DIVIDER ---"));
  return lines;
}

TEST(Archive, TakesTheExpiredEntriesAsTypedAtItsEnd) {
  const std::string lastNight = "01-12-95" CRLF "Older news" CRLF "---" CRLF;
  const std::string utf8Old = "01-01-96" CRLF "Caf\xC3\xA9 opens" CRLF "\xE2\x95\x90" CRLF;
  struct Case {
    const char* what;
    std::vector<std::string> config;
    std::string news;
    const char* archiveBefore;  // null: no archive yet
    std::string archiveAfter;
    std::string newsAfter;
  } cases[] = {
      // clang-format off
      {"newest first, no archive yet", archiveConfig(), kNews, nullptr, kArchived, kKept},
      {"oldest first", archiveConfig("N"), kNews, nullptr, kArchived, kKept},
      {"an empty archive", archiveConfig(), kNews, "", kArchived, kKept},
      {"an archive of last night's entries", archiveConfig(), kNews, lastNight.c_str(),
       lastNight + kArchived, kKept},
      {"an archive without a line end at its end", archiveConfig(), kNews,
       "01-12-95" CRLF "Older news" CRLF "---",
       lastNight + kArchived, kKept},
      // Its last entry is closed first, so the first entry added starts
      // one of its own.
      {"an archive whose last line is no divider", archiveConfig(), kNews,
       "01-12-95" CRLF "Older news" CRLF "body",
       "01-12-95" CRLF "Older news" CRLF "body" CRLF "---" CRLF + kArchived, kKept},
      // An entry the news file did not close is closed in the archive.
      {"newest first, the newest entry expired and not closed", archiveConfig(),
       "01-01-96" CRLF "Kept? no" CRLF "---" CRLF "14-02-96" CRLF "Last" CRLF "body",
       nullptr,
       "01-01-96" CRLF "Kept? no" CRLF "---" CRLF "14-02-96" CRLF "Last" CRLF "body" CRLF
       "---" CRLF,
       ""},
      {"oldest first, the last entry expired and not closed", archiveConfig("N"),
       kKept + "14-02-96" CRLF "Typed late" CRLF "body",
       nullptr,
       "14-02-96" CRLF "Typed late" CRLF "body" CRLF "---" CRLF, kKept},
      // A file of lone LFs: what the archive adds ends so too.
      {"lone LFs", archiveConfig("Y"),
       "12-12-95\n" "Old\n" "---\n" "01-03-96\n" "New\n" "---\n",
       "01-12-95\n" "Older\n" "x",
       "01-12-95\n" "Older\n" "x\n" "---\n" "12-12-95\n" "Old\n" "---\n",
       "01-03-96\n" "New\n" "---\n"},
      // UTF-8: the bytes stay, the byte-order mark opens the new archive,
      // and a divider the archive adds is written in UTF-8 too.
      {"UTF-8 with a byte-order mark", archiveConfig("N", {"DIVIDER \xE2\x95\x90"}),
       "\xEF\xBB\xBF" + utf8Old + "01-03-96" CRLF "Kept" CRLF "\xE2\x95\x90" CRLF
       "02-02-96" CRLF "Late, d\xC3\xA9j\xC3\xA0" CRLF "body",
       nullptr,
       "\xEF\xBB\xBF" + utf8Old + "02-02-96" CRLF "Late, d\xC3\xA9j\xC3\xA0" CRLF "body" CRLF
       "\xE2\x95\x90" CRLF,
       "\xEF\xBB\xBF" "01-03-96" CRLF "Kept" CRLF "\xE2\x95\x90" CRLF},
      // An archive of its byte-order mark alone is empty: the entry comes
      // straight after the mark.
      {"an archive of a byte-order mark alone", archiveConfig("N", {"DIVIDER \xE2\x95\x90"}),
       "\xEF\xBB\xBF" + utf8Old + "01-03-96" CRLF "Kept" CRLF "\xE2\x95\x90" CRLF,
       "\xEF\xBB\xBF",
       "\xEF\xBB\xBF" + utf8Old,
       "\xEF\xBB\xBF" "01-03-96" CRLF "Kept" CRLF "\xE2\x95\x90" CRLF},
      // Without a DIVIDER every empty line is one.
      {"no divider", withoutDivider(archiveConfig("N")),
       "01-01-96" CRLF "Old" CRLF CRLF "01-03-96" CRLF "Kept" CRLF CRLF,
       nullptr, "01-01-96" CRLF "Old" CRLF CRLF, "01-03-96" CRLF "Kept" CRLF CRLF},
      // clang-format on
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestBoard board;
    board.writeConfig(c.config);
    board.writeHomeFile("NEWS.TXT", c.news);
    if (c.archiveBefore != nullptr) board.writeHomeFile("OLDNEWS.TXT", c.archiveBefore);
    EXPECT_EQ(board.run(), 0) << board.screen().transcript();
    EXPECT_EQ(visible(board.readHomeFile("OLDNEWS.TXT")), visible(c.archiveAfter));
    EXPECT_EQ(visible(board.readHomeFile("NEWS.TXT")), visible(c.newsAfter));
    EXPECT_EQ(board.homeFiles(), kBoardFiles);
  }
}

// The archive is a news file: read as one, every entry that went to it is
// written, with no fault and no warning.
TEST(Archive, ReadsBackAsANewsFile) {
  TestBoard board;
  board.writeConfig(archiveConfig("N"));
  board.writeHomeFile("NEWS.TXT", kKept + "14-02-96" CRLF "Typed late" CRLF "body");
  board.writeHomeFile("OLDNEWS.TXT", "01-12-95" CRLF "Older news" CRLF "body");
  ASSERT_EQ(board.run(), 0);

  for (const char* order : {"Y", "N"}) {
    SCOPED_TRACE(std::string("NEWESTONTOP ") + order);
    TestBoard reader;
    reader.writeConfig(config("0", "Y", order, "OLDNEWS.TXT"));
    reader.writeHomeFile("OLDNEWS.TXT", board.readHomeFile("OLDNEWS.TXT"));
    EXPECT_EQ(reader.run(), 0);
    EXPECT_EQ(reader.process.errors, std::vector<std::string>{});
    const std::string plain = reader.readHomeFile("NEWS.ASC");
    for (const char* headline : {"Older news", "Typed late"}) {
      EXPECT_NE(plain.find(headline), std::string::npos) << headline << " in\n" << plain;
    }
  }
}

// With nothing leaving the news file, the archive is neither made nor
// touched.
TEST(Archive, IsLeftAloneWhenNothingLeavesTheNewsFile) {
  const struct {
    const char* what;
    std::vector<std::string> config;
  } cases[] = {
      {"DELFILE N", {"ARCHIVE OLDNEWS.TXT", "DELENTRY 100", "DELFILE N"}},
      {"no expiry", {"ARCHIVE OLDNEWS.TXT"}},
      {"nothing expired", {"ARCHIVE OLDNEWS.TXT", "DELENTRY 50000"}},
      // A line that names no file keeps every entry in the news file.
      {"ARCHIVE alone", {"ARCHIVE", "DELENTRY 100"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (bool before : {false, true}) {
      TestBoard board;
      std::vector<std::string> lines = config("", "");
      lines.insert(lines.end(), c.config.begin(), c.config.end());
      board.writeConfig(lines);
      board.writeHomeFile("NEWS.TXT", kNews);
      if (before) board.writeHomeFile("OLDNEWS.TXT", "last night's");
      ASSERT_EQ(board.run(), 0);
      EXPECT_EQ(board.homeFileExists("OLDNEWS.TXT"), before);
      if (before) {
        EXPECT_EQ(board.readHomeFile("OLDNEWS.TXT"), "last night's");
      }
      if (std::string(c.what) != "nothing expired") {
        EXPECT_EQ(board.readHomeFile("NEWS.TXT"), kNews);
      }
    }
  }
}

// An archive named like another file of the run stops it before anything
// is written, however the names are spelled: a name that differs only in
// case is the same file, even when neither is there yet (the next fatal
// error's log would overwrite the archive).
TEST(Archive, ANameThatIsAnotherFileOfTheRunStopsIt) {
  const struct {
    const char* archive;
    const char* lastNightsBulletin;  // null: none yet
    const char* said;
  } cases[] = {
      {"NEWS.TXT", nullptr, "it is the news file"},
      {"news.txt", nullptr, "it is the news file"},
      {"gazetron.cfg", nullptr, "it is the configuration"},
      {"NEWS.ASC", "last night's", "which the plain bulletin would overwrite"},
      {"NEWS.ANS", nullptr, "which the ANSI bulletin would overwrite"},
      {"GAZETRON.ERR", nullptr, "which the error log of a fatal error would overwrite"},
  };
  std::vector<BoardDisk> disks = {BoardDisk::Memory, BoardDisk::Host};
  for (BoardDisk disk : disks) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.archive) +
                   (disk == BoardDisk::Memory ? " in memory" : " on disk"));
      TestBoard board(disk);
      std::vector<std::string> lines = config("100", "Y");
      lines.push_back(std::string("ARCHIVE ") + c.archive);
      board.writeConfig(lines);
      board.writeHomeFile("NEWS.TXT", kNews);
      if (c.lastNightsBulletin != nullptr) board.writeHomeFile("NEWS.ASC", c.lastNightsBulletin);
      const std::vector<std::string> before = board.homeFiles();
      EXPECT_EQ(board.run(), 1);
      EXPECT_EQ(board.readHomeFile("NEWS.TXT"), kNews);
      EXPECT_EQ(board.homeFiles(), before);
      if (c.lastNightsBulletin != nullptr) {
        EXPECT_EQ(board.readHomeFile("NEWS.ASC"), c.lastNightsBulletin);
      }
      ASSERT_FALSE(board.process.errors.empty());
      const std::string& error = board.process.errors.back();
      EXPECT_NE(error.find(c.said), std::string::npos) << error;
      EXPECT_NE(error.find("ARCHIVE in"), std::string::npos) << error;
    }
  }
}

// The archive and the news file are one set: a failure at any step of
// their commit leaves both as they were, never an entry in both or in
// neither; only a host that cannot put the old archive back leaves it new,
// and then the entries are in both files, and the run says so.
TEST(Archive, ChangesWithTheNewsFileOrNotAtAll) {
  const std::string lastNight = "01-12-95" CRLF "Older news" CRLF "---" CRLF;
  const struct {
    const char* what;
    const char* operation;
    const char* file;
  } cases[] = {
      {"the archive's bytes not on disk", "prepare", "OLDNEWS.TXT"},
      {"the news file's bytes not on disk", "prepare", "NEWS.TXT"},
      {"the archive's rename", "rename", "OLDNEWS.TXT"},
      {"the news file's rename, after the archive's", "rename", "NEWS.TXT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestBoard board;
    board.writeConfig(archiveConfig());
    board.writeHomeFile("NEWS.TXT", kNews);
    board.writeHomeFile("OLDNEWS.TXT", lastNight);
    board.failFiles = [&](std::string_view operation, const std::string& name) {
      return operation == c.operation && names(name, c.file);
    };
    EXPECT_EQ(board.run(), 1);
    EXPECT_EQ(board.readHomeFile("NEWS.TXT"), kNews);
    EXPECT_EQ(board.readHomeFile("OLDNEWS.TXT"), lastNight);
    EXPECT_EQ(board.homeFiles(), kBoardFiles);
  }

  TestBoard board;
  board.writeConfig(archiveConfig());
  board.writeHomeFile("NEWS.TXT", kNews);
  board.writeHomeFile("OLDNEWS.TXT", lastNight);
  board.failFiles = [](std::string_view operation, const std::string& name) {
    return (operation == "rename" && names(name, "NEWS.TXT")) ||
           (operation == "undo" && names(name, "OLDNEWS.TXT"));
  };
  EXPECT_EQ(board.run(), 1);
  EXPECT_EQ(board.readHomeFile("NEWS.TXT"), kNews);
  EXPECT_EQ(board.readHomeFile("OLDNEWS.TXT"), lastNight + kArchived);
  ASSERT_FALSE(board.process.errors.empty());
  EXPECT_NE(board.process.errors.back().find(
                "of the files that belong together, new: " + board.hostNameOf("OLDNEWS.TXT") +
                "; as they were: " + board.hostNameOf("NEWS.TXT")),
            std::string::npos)
      << board.process.errors.back();
}

// The archive is looked at once more before the renames, as the news file
// is: one that changed is left as it is, with the news file; what reaches
// it in the moment of its rename goes to the end of the new one.
TEST(Archive, AnArchiveChangedOrGrownDuringTheRunLosesNothing) {
  const std::string lastNight = "01-12-95" CRLF "Older news" CRLF "---" CRLF;
  const std::string added = "01-01-95" CRLF "Added by hand" CRLF "---" CRLF;
  {
    TestBoard board;
    board.writeConfig(archiveConfig());
    board.writeHomeFile("NEWS.TXT", kNews);
    board.writeHomeFile("OLDNEWS.TXT", lastNight);
    board.failFiles = [&](std::string_view operation, const std::string& name) {
      if (operation == "prepare" && name.find("OLDNEWS.TXT") != std::string::npos) {
        board.writeHomeFile("OLDNEWS.TXT", lastNight + added);
      }
      return false;
    };
    EXPECT_EQ(board.run(), 0);
    EXPECT_EQ(board.readHomeFile("NEWS.TXT"), kNews);
    EXPECT_EQ(board.readHomeFile("OLDNEWS.TXT"), lastNight + added);
    ASSERT_EQ(board.process.errors.size(), 1u);
    EXPECT_NE(board.process.errors[0].find("OLDNEWS.TXT changed while this run worked: it and "
                                           "the news file are left as they are"),
              std::string::npos)
        << board.process.errors[0];
    EXPECT_EQ(board.homeFiles(), kBoardFiles);
  }
  for (BoardDisk disk : disksThatReplaceOpenFiles()) {
    SCOPED_TRACE(disk == BoardDisk::Memory ? "in memory" : "on disk");
    TestBoard board(disk);
    board.writeConfig(archiveConfig());
    board.writeHomeFile("NEWS.TXT", kNews);
    board.writeHomeFile("OLDNEWS.TXT", lastNight);
    board.failFiles = [&](std::string_view operation, const std::string& name) {
      if (operation == "rename" && name.find("OLDNEWS.TXT") != std::string::npos) {
        board.writeHomeFile("OLDNEWS.TXT", board.readHomeFile("OLDNEWS.TXT") + added);
      }
      return false;
    };
    EXPECT_EQ(board.run(), 0);
    EXPECT_EQ(board.readHomeFile("NEWS.TXT"), kKept);
    EXPECT_EQ(visible(board.readHomeFile("OLDNEWS.TXT")), visible(lastNight + kArchived + added));
    ASSERT_EQ(board.process.errors.size(), 1u);
    EXPECT_NE(board.process.errors[0].find("OLDNEWS.TXT grew as it was written anew"),
              std::string::npos)
        << board.process.errors[0];
    EXPECT_EQ(board.homeFiles(), kBoardFiles);
  }
}

}  // namespace
}  // namespace gazetron::testing
