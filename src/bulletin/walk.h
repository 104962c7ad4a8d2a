// Both bulletins from their first line to their last: the head (the
// clear-screen bytes, the credit line and the REGTEXT line), the entry walk
// (every entry of the news file, newest first or oldest first, numbered as
// the settings ask), then the closing prompt; both files are closed and
// put in place, unless the news file changed under the walk.
#pragma once

#include <string>

namespace gazetron {

struct Bulletin;
struct Settings;
struct TextSource;
enum class WalkOrder;

// REGTEXT in the head's two forms, converted with the text colour and kept
// in the bulletin; none when the settings ask for no REGTEXT line. A
// malformed colour code ends the run on the fatal error screen, naming
// `source`, its line in the configuration: start-up converts it as soon as
// the configuration is read.
void convertRegText(Bulletin& bulletin, const TextSource& source);

// The web page's title: REGTEXT's plain form, or the credit line without one.
const std::string& pageTitle(const Bulletin& bulletin);

// The head lines of both files, once they are open.
void writeHead(Bulletin& bulletin);

// The order NEWESTONTOP asks for.
WalkOrder walkOrder(const Settings& settings);

// Gives the entry counter its start value, then writes every entry and
// the closing prompt, and puts the new bulletins in place. False when the
// news file changed while the walk read it (it was cut short or grew, or
// its stamp is not the one it had when it was opened): the new bulletins
// are then thrown away and the previous ones stay.
[[nodiscard]] bool walk(Bulletin& bulletin, WalkOrder order);

// The four lines that end both files unless ENTERPROMPT is "N".
void writeClosingPrompt(Bulletin& bulletin);

}  // namespace gazetron
