// The finished files copied to where the board software reads them: into
// PATH, and once more there as ALTNEWS.ASC and ALTNEWS.ANS.
#pragma once

#include <string>
#include <vector>

#include "platform/commands.h"

namespace gazetron {

struct OutputNames;
struct Platform;
struct Settings;

// "copy " + source + " " + target + ">nul".
CopyCommand copyCommand(const std::string& source, const std::string& target);

// The copies of the PATH step and of the ALTNEWS step, in the order they
// run; plain file before ANSI file.
std::vector<CopyCommand> pathCopies(const std::string& plainName, const std::string& ansiName,
                                    const std::string& path);
std::vector<CopyCommand> altNewsCopies(const std::string& plainName, const std::string& ansiName,
                                       const std::string& path);

// The copies FILECOPY and ALTNEWS ask for, each step with its screen.
void copyFiles(Platform& platform, const Settings& settings, const OutputNames& outputs);

}  // namespace gazetron
