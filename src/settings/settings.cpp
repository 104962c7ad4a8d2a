#include "settings/settings.h"

#include <algorithm>

#include "platform/screen_size.h"
#include "settings/numbers.h"

namespace gazetron {

namespace {

constexpr FlagSense kY = FlagSense::OnlyWithY;
constexpr FlagSense kUnlessN = FlagSense::UnlessN;

constexpr Keyword kKeywords[] = {
    {"CLRSCREEN", ValueKind::Flag, &Settings::clrScreen, kY},
    {"ENTERPROMPT", ValueKind::Flag, &Settings::enterPrompt, kUnlessN},
    {"NEWESTONTOP", ValueKind::Flag, &Settings::newestOnTop, kUnlessN},
    {"BOXTYPE", ValueKind::BoxType, &Settings::boxType},
    {"FILECOPY", ValueKind::Flag, &Settings::fileCopy, kUnlessN},
    {"DELFILE", ValueKind::Flag, &Settings::delFile, kUnlessN},
    {"ENTRYNUMBER", ValueKind::Flag, &Settings::entryNumber, kY},
    {"DELLINE", ValueKind::Flag, &Settings::delLine, kY},
    {"ALTNEWS", ValueKind::Flag, &Settings::altNews, kY},
    {"PREVIEW", ValueKind::Flag, &Settings::preview, kY},
    {"REVENTRYNUMBER", ValueKind::Flag, &Settings::revEntryNumber, kY},
    {"TEXTCOLOUR", ValueKind::Number, &Settings::textColour},
    {"DATECOLOUR", ValueKind::Number, &Settings::dateColour},
    {"BOXCOLOUR", ValueKind::Number, &Settings::boxColour},
    {"HEADERCOLOUR", ValueKind::Number, &Settings::headerColour},
    {"PRESSCOLOUR", ValueKind::Number, &Settings::pressColour},
    {"ENTERCOLOUR", ValueKind::Number, &Settings::enterColour},
    {"DELENTRY", ValueKind::Number, &Settings::delEntry},
    {"DATEFORMAT", ValueKind::Number, &Settings::dateFormat},
    {"YOURFORMAT", ValueKind::Number, &Settings::yourFormat},
    {"DIVIDER", ValueKind::Text, &Settings::divider},
    {"FILENAME", ValueKind::Text, &Settings::fileName},
    {"INFILENAME", ValueKind::Text, &Settings::inFileName},
    {"PATH", ValueKind::Text, &Settings::path},
    {"REGTEXT", ValueKind::Text, &Settings::regText},
    {"BOXTOP", ValueKind::Text, &Settings::boxTop},
    {"BOXMID", ValueKind::Text, &Settings::boxMid},
    {"BOXBTM", ValueKind::Text, &Settings::boxBtm},
    {"EDITOR", ValueKind::Text, &Settings::editor},
    // Keywords of today's boards: no keyword above starts their lines, and
    // they start none of its lines.
    {"HTMLBULLETIN", ValueKind::Flag, &Settings::htmlBulletin, kY},
    {"UTF8BULLETIN", ValueKind::Flag, &Settings::utf8Bulletin, kY},
    {"ARCHIVE", ValueKind::Text, &Settings::archive},
    {"EXPIREDAYS", ValueKind::Number, &Settings::expireDays},
    {"FEEDBULLETIN", ValueKind::Flag, &Settings::feedBulletin, kY},
    {"FEEDURL", ValueKind::Text, &Settings::feedUrl, kY, true},
    // The record's switch is not "SAUCE": a line of SAUCEAUTHOR would
    // count for it.
    {"SAUCERECORD", ValueKind::Flag, &Settings::sauceRecord, kY},
    {"SAUCEAUTHOR", ValueKind::Text, &Settings::sauceAuthor, kY, true},
    {"SAUCEGROUP", ValueKind::Text, &Settings::sauceGroup, kY, true},
};

std::string textValue(const std::string& line) {
  size_t space = line.find(' ');
  return space == std::string::npos ? line : line.substr(space + 1);
}

std::string firstOf(const std::string& s) { return s.empty() ? std::string{} : s.substr(0, 1); }
std::string lastOf(const std::string& s) {
  return s.empty() ? std::string{} : s.substr(s.size() - 1);
}

}  // namespace

Flag decodeFlag(std::string text, FlagSense sense) {
  bool on = sense == FlagSense::OnlyWithY ? text == "Y" : text != "N";
  return {std::move(text), on};
}

std::string_view flagValue(std::string_view line, std::string_view keyword) {
  return trimmedBlanks(line.substr(std::min(keyword.size(), line.size())));
}

std::string flagText(const std::string& line, std::string_view keyword) {
  std::string_view rest = std::string_view(line).substr(std::min(keyword.size(), line.size()));
  // Only a value set apart from its keyword is a word: "DELFILENO" is not.
  if (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) {
    std::string_view word = flagWord(flagValue(line, keyword));
    if (!word.empty()) return std::string(word);
  }
  return lastOf(line);
}

std::string_view flagWord(std::string_view value) {
  for (std::string_view off : {"NO", "OFF", "FALSE", "0"}) {
    if (value == off) return "N";
  }
  for (std::string_view on : {"YES", "ON", "TRUE", "1"}) {
    if (value == on) return "Y";
  }
  return {};
}

std::span<const Keyword> keywordTable() { return kKeywords; }

std::string_view trimmedLine(std::string_view line) {
  size_t start = line.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  size_t end = line.find_last_not_of(' ');
  return line.substr(start, end - start + 1);
}

std::string_view trimmedBlanks(std::string_view text) {
  size_t start = text.find_first_not_of(" \t");
  if (start == std::string_view::npos) return {};
  return text.substr(start, text.find_last_not_of(" \t") - start + 1);
}

std::string prepareLine(std::string_view line) {
  std::string prepared(trimmedLine(line));
  for (char& c : prepared) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return prepared;
}

void applyLine(Settings& settings, const std::string& line) { applyLine(settings, line, line); }

void applyLine(Settings& settings, const std::string& line, std::string_view asWritten) {
  if (line.empty() || line.front() == ';') return;
  for (const Keyword& keyword : kKeywords) {
    if (line.compare(0, keyword.name.size(), keyword.name) != 0) continue;
    switch (keyword.kind) {
      case ValueKind::Flag:
        settings.*std::get<Flag Settings::*>(keyword.field) =
            decodeFlag(flagText(line, keyword.name), keyword.sense);
        break;
      case ValueKind::BoxType:
        settings.*std::get<std::string Settings::*>(keyword.field) =
            line.substr(line.size() >= 2 ? line.size() - 2 : 0);
        break;
      case ValueKind::Number:
        settings.*std::get<float Settings::*>(keyword.field) = readNumber(textValue(line));
        break;
      case ValueKind::Text: {
        const bool written = keyword.keepsCase && asWritten.size() == line.size();
        settings.*std::get<std::string Settings::*>(keyword.field) =
            textValue(written ? std::string(asWritten) : line);
        break;
      }
    }
    return;
  }
}

std::string boxTypeLetter(const std::string& boxType, bool* centred) {
  size_t start = boxType.find_first_not_of(' ');
  std::string letter;
  if (start != std::string::npos) {
    letter = boxType.substr(start, boxType.find_last_not_of(' ') - start + 1);
  }
  bool isCentred = !letter.empty() && letter.back() == 'C';
  if (isCentred) letter = letter.substr(0, 1);
  if (centred != nullptr) *centred = isCentred;
  return letter;
}

void completeCustomBox(Settings& s) {
  std::string letter = boxTypeLetter(s.boxType);
  if (letter != "U" && letter != "T") return;
  CustomBox& box = s.customBox;
  box.topLeft = firstOf(s.boxTop);
  // A BOXTOP too short to name an edge character gives a blank edge.
  box.topFill.assign(kScreenColumns, s.boxTop.size() >= 2 ? s.boxTop[1] : ' ');
  box.topRight = lastOf(s.boxTop);
  box.bottomLeft = firstOf(s.boxBtm);
  box.bottomRight = lastOf(s.boxBtm);
  const std::string mid = s.boxMid == "BOXMID" ? "   " : s.boxMid;
  box.leftSide = firstOf(mid);
  box.rightSide = lastOf(mid);
}

void completeSettings(Settings& s, const std::string& homeDir) {
  s.newsFileName = homeDir.empty() ? s.inFileName : homeDir + s.inFileName;
  s.archiveFileName.clear();
  if (!archiveNamesNoFile(s) && !s.archive.empty()) s.archiveFileName = homeDir + s.archive;
  completeCustomBox(s);
  // Alone on its line, one of these keywords is its own value; it names
  // no address, author or group.
  const struct {
    std::string Settings::*field;
    std::string_view keyword;
  } alone[] = {{&Settings::feedUrl, "FEEDURL"},
               {&Settings::sauceAuthor, "SAUCEAUTHOR"},
               {&Settings::sauceGroup, "SAUCEGROUP"}};
  for (const auto& [field, keyword] : alone) {
    if (prepareLine(s.*field) == keyword) (s.*field).clear();
  }
}

long long expireDayCount(const Settings& s) {
  // Compared before any conversion: NaN and infinity have no whole part.
  if (!(s.expireDays >= 1)) return 0;
  if (!(s.expireDays < static_cast<float>(kMostExpireDays))) return kMostExpireDays;
  return static_cast<long long>(s.expireDays);
}

bool expiryOn(const Settings& s) { return expireDayCount(s) > 0 || s.delEntry != 0; }

bool rewritesNews(const Settings& s) {
  // An archive asked for but not named would lose what it was to keep.
  return s.delFile.on && expiryOn(s) && !archiveNamesNoFile(s);
}

bool archivesEntries(const Settings& s) { return rewritesNews(s) && !s.archiveFileName.empty(); }

bool archiveNamesNoFile(const Settings& s) {
  // A text keyword alone on its line reads as its own name.
  return s.archive == "ARCHIVE" ||
         (!s.archive.empty() && s.archive.find_first_not_of(" \t") == std::string::npos);
}

bool wantsRegTextLine(const Settings& s) { return !s.regText.empty() && s.regText != "REGTEXT"; }

}  // namespace gazetron
