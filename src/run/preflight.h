// Before the run writes anything: whether the host will let it, as the
// user it runs as, write every file it is to write. The news file (made
// when missing; with the rewrite on, replaced keeping its owner and
// group), the archive (replaced as the news file is), each bulletin, and
// the error log are asked of the file system
// (FileSystem::replacementRefused), so under `--check` the real host
// answers and the check ends as the run would. The copies into PATH are
// asked the same way as each is made; one that cannot be made does not
// stop the run (status 5).
#pragma once

namespace gazetron {

struct RunContext;

// The first file the host would refuse stops the run as a host failure
// (status 1) with nothing changed, its line naming the file, what stands
// in the way and what to change.
void preflight(RunContext& ctx);

}  // namespace gazetron
