// The program ends: an end the program makes itself unwinds to the top of
// the run with its exit status, closing files on the way.
#pragma once

namespace gazetron {

struct ProgramEnd {
  int status = 0;
};

}  // namespace gazetron
