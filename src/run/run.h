// The run driver: one pass from start-up to the finish screen.
#pragma once

#include <string_view>

namespace gazetron {

class Process;
struct Platform;
struct RunContext;

// Runs the program once, start to end, as its command line asks; returns
// the exit status.
int run(Platform& platform);

// One pass of the run with these records, on their platform, every end
// reported there; returns the exit status.
int runWith(RunContext& ctx);

// Every line the program writes on the error stream, in the one form they
// all take: the program's name, then `text` (what failed, and what to
// change). The run's own lines name files as the host spells them
// (run/host_spelling.h).
void writeErrorLine(Process& process, std::string_view text);
void writeErrorLine(RunContext& ctx, std::string_view text);

// Loads the news file; ends on the input-missing screen when it is missing
// or empty.
void loadNews(RunContext& ctx);
// Creates both output files and writes their head lines.
void createOutputs(RunContext& ctx);

}  // namespace gazetron
