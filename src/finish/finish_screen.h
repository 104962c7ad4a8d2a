// The last screen of every completed run.
#pragma once

#include <array>
#include <string>

namespace gazetron {

class Console;

// The credit lines at rows 6 and 8 to 11.
extern const std::array<const char*, 5> kFinishCredits;

// The screen that ends every completed run.
void finish(Console& console, const std::string& version);

}  // namespace gazetron
