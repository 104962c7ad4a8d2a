// The entry walk: every entry of the news file into both outputs, newest
// first or oldest first, then the closing prompt; both files are closed.
#pragma once

namespace gazetron {

struct RunContext;

enum class WalkOrder { NewestFirst, OldestFirst };

void walk(RunContext& ctx, WalkOrder order);

// The four lines that end both files unless ENTERPROMPT is "N".
void writeClosingPrompt(RunContext& ctx);

}  // namespace gazetron
