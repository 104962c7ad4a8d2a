// The names of this program's temporary files, beside the files they are
// to replace: ".gazetron-" and six letters or digits. The back-ends make
// them and the sweep knows them by this pattern alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace gazetron {

inline constexpr char kTemporaryPrefix[] = ".gazetron-";
inline constexpr std::size_t kTemporaryLetters = 6;

// The letters or digits of a fresh temporary name, drawn from `state`,
// which moves on with each draw; a name that is taken is simply tried
// again with the next ones.
std::string temporaryLetters(std::uint64_t& state);

}  // namespace gazetron
