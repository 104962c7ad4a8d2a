// A whole run on a fuzzed configuration and news file; see run_harness.h
// for the input's layout and the properties checked.
#include <cstdint>

#include "run_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gazetron::fuzzing::runBoardCase(gazetron::fuzzing::parseBoardCase(data, size));
  return 0;
}
