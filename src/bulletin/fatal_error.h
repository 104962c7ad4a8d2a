// The fatal error screen: a malformed colour code or date stops the run.
#pragma once

#include <string>

namespace gazetron {

struct Bulletin;

// Throws the new outputs away (the previous bulletins stay), shows the error
// on the console, writes it to gazetron.err in the home directory, rings
// three bells and ends the run (exit status 2) with `report` for the error
// stream.
[[noreturn]] void fatalErrorScreen(Bulletin& bulletin, const std::string& logMessage,
                                   const std::string& screenMessage,
                                   const std::string& offendingText, std::string report);

}  // namespace gazetron
