// The run driver: one pass from start-up to the finish screen.
#pragma once

#include <string>

namespace gazetron {

struct RunContext;

// The output names from FILENAME: one ".ANS" or ".ASC" suffix (exact case)
// comes off the base name.
std::string outputBaseName(const std::string& fileName);

// Loads the news file; ends on the input-missing screen when it is missing
// or empty.
void loadNews(RunContext& ctx);
// Creates both output files and writes their head lines.
void createOutputs(RunContext& ctx);

}  // namespace gazetron
