// How a part of a DOS name finds its entry in a directory, as DOS and
// Windows look names up: an entry of exactly that name wins; otherwise the
// first entry in byte order that matches it case-blind (ASCII letters
// only), blanks at the entry's end not counting. The POSIX names and the
// file system the tests hold in memory both look names up through here.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace gazetron {

// A part of a DOS name as it is looked up: the blanks at its end do not
// count ("NEWS  " is "NEWS").
std::string dosNamePart(std::string_view part);

// Whether a directory holds an entry of exactly this name.
using HasEntry = std::function<bool(const std::string& name)>;
// Calls `visit` with the name of each entry of a directory, in any order.
using ForEachEntry = std::function<void(const std::function<void(std::string_view name)>& visit)>;

// The entry `part` (a dosNamePart) means, or empty when it matches none.
// The entries are listed only when no entry has exactly that name. `typed`
// is the part as the operator typed it before it was upper-cased, when
// known: an entry of that name comes before the first in byte order, so a
// directory is the one the operator named even beside others of its name
// in another case, and it is found without listing them all.
std::string matchDosName(const std::string& part, const HasEntry& hasEntry,
                         const ForEachEntry& forEachEntry, const std::string& typed = {});

}  // namespace gazetron
