#include "finish/finish_screen.h"

#include "platform/console.h"

namespace gazetron {

const std::array<const char*, 5> kFinishCredits = {
    "News bulletin writer for bulletin-board systems",
    "The bulletin is written as an ANSI file (.ANS) and a plain file (.ASC)",
    "named by FILENAME, and copied into PATH when FILECOPY allows it.",
    "Settings are read from GAZETRON.CFG in the directory GAZETRON names;",
    "the news file is INFILENAME in that same directory.",
};

void finish(Console& console, const std::string& version) {
  console.setColours(0, 7);
  console.clear();
  console.moveTo(3, 8);
  console.writeLine("Finished");
  console.moveTo(5, 2);
  console.writeLine("GAZETRON.EXE  Version " + version);
  const int rows[5] = {6, 8, 9, 10, 11};
  for (int i = 0; i < 5; ++i) {
    console.moveTo(rows[i], 2);
    console.writeLine(kFinishCredits[static_cast<size_t>(i)]);
  }
  console.moveTo(14, 1);
  console.flush();
}

}  // namespace gazetron
