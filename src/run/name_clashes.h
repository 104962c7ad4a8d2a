// Before any output or copy is written: every file the run would write (the
// bulletins, the error log, each copy into PATH, the archive) compared with
// the news file, the configuration and the archive as files, however the
// names are spelled. A clash is a host failure that stops the run with
// nothing changed.
#pragma once

#include <string>
#include <vector>

#include "platform/platform_error.h"

namespace gazetron {

struct RunContext;

// Every clash, each as the error that stops the run (the first one does);
// none when the names are all apart.
std::vector<PlatformError> findNameClashes(RunContext& ctx);

}  // namespace gazetron
