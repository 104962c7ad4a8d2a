// The configuration reader on any file: every line prepared and taken the
// way loadSettings takes it, then the user-defined box completed.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "settings/settings.h"

namespace {

// The lines as the file layer reads them: up to LF, one CR before it
// dropped, a last line without a line end kept.
template <typename Visit>
void forEachLine(std::string_view bytes, Visit visit) {
  while (!bytes.empty()) {
    size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    if (end != std::string_view::npos && !line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    visit(line);
    bytes = end == std::string_view::npos ? std::string_view{} : bytes.substr(end + 1);
  }
}

bool isSuffixOf(const std::string& part, const std::string& whole) {
  return part.size() <= whole.size() &&
         whole.compare(whole.size() - part.size(), part.size(), part) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gazetron::Settings settings;
  forEachLine(std::string_view(reinterpret_cast<const char*>(data), size),
              [&](std::string_view raw) {
                std::string line = gazetron::prepareLine(raw);
                FUZZ_CHECK(line.size() <= raw.size(), "preparing a line never adds bytes");
                FUZZ_CHECK(line.empty() || (line.front() != ' ' && line.back() != ' '),
                           "a prepared line has no spaces at its ends");
                for (char c : line)
                  FUZZ_CHECK(!(c >= 'a' && c <= 'z'), "a prepared line is upper case");

                gazetron::Settings before = settings;
                gazetron::applyLine(settings, line);
                for (const gazetron::Keyword& keyword : gazetron::keywordTable()) {
                  if (keyword.kind != gazetron::ValueKind::Text) continue;
                  const std::string& value =
                      settings.*std::get<std::string gazetron::Settings::*>(keyword.field);
                  if (value != before.*std::get<std::string gazetron::Settings::*>(keyword.field)) {
                    FUZZ_CHECK(line.compare(0, keyword.name.size(), keyword.name) == 0,
                               "only a line that begins with a keyword sets its text");
                    FUZZ_CHECK(isSuffixOf(value, line), "a text value is the end of its line");
                  }
                }
              });

  for (const gazetron::Keyword& keyword : gazetron::keywordTable()) {
    if (keyword.kind == gazetron::ValueKind::Flag) {
      const gazetron::Flag& flag = settings.*std::get<gazetron::Flag gazetron::Settings::*>(keyword.field);
      FUZZ_CHECK(flag.text.size() <= 1, "a flag holds at most one byte");
      FUZZ_CHECK(flag.on == (keyword.sense == gazetron::FlagSense::OnlyWithY ? flag.text == "Y"
                                                                              : flag.text != "N"),
                 "a flag is on as its sense reads its text");
    }
  }
  FUZZ_CHECK(settings.boxType.size() <= 2, "BOXTYPE holds at most two bytes");

  gazetron::completeCustomBox(settings);
  const gazetron::CustomBox& box = settings.customBox;
  FUZZ_CHECK(box.topFill.empty() || box.topFill.size() == 80, "the box edge is empty or 80 bytes");
  FUZZ_CHECK(box.topFill.find_first_not_of(box.topFill.empty() ? '\0' : box.topFill[0]) ==
                 std::string::npos,
             "the box edge repeats one byte");
  for (const std::string* piece : {&box.topLeft, &box.topRight, &box.bottomLeft, &box.bottomRight,
                                   &box.leftSide, &box.rightSide}) {
    FUZZ_CHECK(piece->size() <= 1, "a box corner or side is at most one byte");
  }
  std::string letter = gazetron::boxTypeLetter(settings.boxType);
  FUZZ_CHECK(letter.size() <= 2, "the box type letter comes from the two BOXTYPE bytes");
  if (letter != "U" && letter != "T") {
    FUZZ_CHECK(box.topFill.empty() && box.topLeft.empty() && box.leftSide.empty(),
               "only box types U and T fill the user-defined box");
  } else {
    FUZZ_CHECK(box.topFill.size() == 80, "a user-defined box always has its edge");
  }
  return 0;
}
