// The last screen of every completed run.
#pragma once

#include <array>

namespace gazetron {

struct RunContext;

// The credit lines at rows 6 and 8 to 11.
extern const std::array<const char*, 5> kFinishCredits;

[[noreturn]] void finish(RunContext& ctx);

}  // namespace gazetron
