// The entry walk: every entry of the news file into both outputs, newest
// first or oldest first, then the closing prompt; both files are closed.
#pragma once

namespace gazetron {

struct Bulletin;
struct Settings;
enum class WalkOrder;

// The order NEWESTONTOP asks for.
WalkOrder walkOrder(const Settings& settings);

void walk(Bulletin& bulletin, WalkOrder order);

// The four lines that end both files unless ENTERPROMPT is "N".
void writeClosingPrompt(Bulletin& bulletin);

}  // namespace gazetron
