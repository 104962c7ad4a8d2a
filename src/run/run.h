// The run driver: one pass from start-up to the finish screen.
#pragma once

namespace gazetron {

struct Platform;
struct RunContext;

// Runs the program once, start to end; returns the exit status.
int run(Platform& platform);

// Loads the news file; ends on the input-missing screen when it is missing
// or empty.
void loadNews(RunContext& ctx);
// Creates both output files and writes their head lines.
void createOutputs(RunContext& ctx);

}  // namespace gazetron
