// Date parts far longer than any date, with expiry on: each is a date error,
// and reading it must not overflow (the sanitizer build catches that).
#include <gtest/gtest.h>

#include <string>

#include "format/entry_date.h"
#include "settings/settings.h"
#include "settings/tables.h"

namespace gazetron {
namespace {

TEST(EntryDateLongPartsTest, OverlongPartsAreDateErrors) {
  const FixedTables tables = buildFixedTables();
  Settings settings;
  settings.yourFormat = 1;
  settings.dateFormat = 1;
  settings.delEntry = 100;
  const std::string many(30, '9');
  const std::string lines[] = {
      "15-03-19" + many,                    // year
      many + "-03-1996",                    // day
      "15-" + many + "3-1996",              // month (reads above 12)
      "15-0000000000000000000000003-1996",  // month that reads as 3
      "15-03-19 9 6 " + many,               // blanks between the digits
  };
  for (const std::string& line : lines) {
    DateCheck check = checkEntryDate(tables, settings, line, {1996, 3, 15});
    EXPECT_EQ(check.outcome, DateCheck::Outcome::Error) << line;
  }
}

}  // namespace
}  // namespace gazetron
