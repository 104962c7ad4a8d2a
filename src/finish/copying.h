// The finished files copied to where the board software reads them: into
// PATH under their own names, and once more there as ALTNEWS.ASC and
// ALTNEWS.ANS (and ALTNEWS.HTM, ALTNEWS.UTF and ALTNEWS.XML when the run
// writes those forms). The program makes each copy itself, as a
// replacement of the file in PATH, and all the copies of a run as one set
// (platform/replacement_set.h): last night's copies stay whole until every
// new one is complete, then all take their names together, or none does.
// A link at a target is replaced, never followed.
#pragma once

#include <string>
#include <vector>

namespace gazetron {

class FileSystem;
struct OutputNames;
struct Platform;
struct Settings;

// One copy: the file copied, and the name of the new file in PATH.
struct Copy {
  std::string source;
  std::string target;
};

// "PATH\NAME", one "\" between them.
std::string inPath(const std::string& path, const std::string& name);

// The copies into PATH, plain file first, then the ANSI file, the page,
// the UTF-8 form and the feed: each under its own file's host
// name, so a board's own spelling of it is kept.
std::vector<Copy> pathCopies(FileSystem& files, const OutputNames& outputs,
                             const std::string& path);
// The second copies, from the copies in PATH.
std::vector<Copy> altNewsCopies(const OutputNames& outputs, const std::string& path);
// Every copy the settings ask for; none without a PATH.
std::vector<Copy> copiesAskedFor(FileSystem& files, const Settings& settings,
                                 const OutputNames& outputs);

struct CopyReport {
  int made = 0;
  // Each copy that was not made: which, and why.
  std::vector<std::string> notMade;
};

// The copies FILECOPY and ALTNEWS ask for, each step with its screen. A
// copy that cannot be begun (PATH is no directory, its source is missing)
// is not made and leaves the others to go on; a failure while the others
// are written or put in place leaves all of them not made, every old copy
// as it was. Throws PartlyReplaced when the renames failed half way and
// some old copies could not be put back.
CopyReport copyFiles(Platform& platform, const Settings& settings, const OutputNames& outputs);

}  // namespace gazetron
