// Bytes made readable for a test's failure message.
#pragma once

#include <string>

namespace gazetron::testing {

// ESC as "\e", CR LF as "\r\n" plus a real line break, a backslash as "\\",
// other control and high bytes as "\xNN".
std::string visible(const std::string& bytes);

}  // namespace gazetron::testing
