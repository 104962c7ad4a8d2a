// `gazetron --check`: the configuration and the news file read as a run
// would read them, with nothing written, deleted or run, and a report of
// what the run would meet: every warning, the first colour-code or date
// fault, the entries that would expire, lines too wide for the screen,
// names that clash, and the exit status the run would end with, which the
// check ends with too.
#pragma once

#include <string>

namespace gazetron {

struct Platform;

// `strict`: the check ends, as the run would with --strict, with status 6
// where it would end with 0 after warnings.
int runCheck(Platform& platform, bool strict);

}  // namespace gazetron
