// UTF-8 news files and the UTF-8 bulletin on any bytes. Input: one byte
// that picks where the file is cut in two blocks, then the file.
#include <cstdint>
#include <string>
#include <string_view>

#include "format/encoding.h"
#include "format/utf8_bulletin.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  std::string_view file(reinterpret_cast<const char*>(data) + 1, size - 1);
  size_t cut = file.size() * data[0] / 255;

  gazetron::FileEncoding whole = gazetron::detectEncoding(file);
  gazetron::Utf8Detector detector;
  detector.feed(file.substr(0, cut));
  detector.feed(file.substr(cut));
  gazetron::FileEncoding split = detector.result();
  FUZZ_CHECK(whole.utf8 == split.utf8 && whole.byteOrderMark == split.byteOrderMark,
             "the verdict does not depend on where the blocks are cut");
  FUZZ_CHECK(whole.byteOrderMark == file.starts_with(gazetron::kByteOrderMark),
             "the byte-order mark is the file's first three bytes");

  gazetron::Cp437Line line = gazetron::utf8LineToCp437(file);
  FUZZ_CHECK(line.text.size() <= file.size(), "a character is at least one byte");
  size_t previous = 0;
  for (const gazetron::UnmappedCharacter& c : line.unmapped) {
    FUZZ_CHECK(c.index < line.text.size() && line.text[c.index] == '?',
               "an unmapped character is a '?' where its index says");
    FUZZ_CHECK(&c == line.unmapped.data() || c.index > previous, "the list is in line order");
    previous = c.index;
    if (whole.utf8) {
      FUZZ_CHECK(c.codePoint != gazetron::kReplacementCharacter ||
                     file.find("\xEF\xBF\xBD") != std::string_view::npos,
                 "a UTF-8 file has no bytes that are no UTF-8");
    }
  }

  std::string utf8 = gazetron::utf8Bulletin(file);
  std::optional<std::string> back = gazetron::ansiFromUtf8Bulletin(utf8);
  // A bulletin that starts with ESC[2J ESC[H itself reads back with the
  // clear-screen bytes, which a terminal shows alike.
  FUZZ_CHECK(back && (*back == file || file.starts_with("\x1B[2J\x1B[H")) &&
                 gazetron::utf8Bulletin(*back) == utf8,
             "the UTF-8 bulletin reads back as the ANSI bulletin");
  gazetron::FileEncoding bulletin = gazetron::detectEncoding(utf8);
  bool ascii = true;
  for (char c : utf8) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  FUZZ_CHECK(bulletin.utf8 || ascii, "the UTF-8 bulletin is UTF-8");
  return 0;
}
