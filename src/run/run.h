// The run driver: one pass from start-up to the finish screen.
#pragma once

namespace gazetron {

struct Platform;
struct RunContext;

// Runs the program once, start to end, as its command line asks; returns
// the exit status.
int run(Platform& platform);

// One pass of the run with these records, on their platform, every end
// reported there; returns the exit status.
int runWith(RunContext& ctx);

// Loads the news file; ends on the input-missing screen when it is missing
// or empty.
void loadNews(RunContext& ctx);
// Creates both output files and writes their head lines.
void createOutputs(RunContext& ctx);

}  // namespace gazetron
