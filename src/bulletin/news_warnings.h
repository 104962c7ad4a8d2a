// What the walk finds in the news file that does not stop the run but that
// the operator should hear of, each with its lines. The run words every one
// for the error stream (and a check lists them); nobody hears them unless
// the run listens.
#pragma once

#include <string_view>

namespace gazetron {

class NewsWarnings {
 public:
  virtual ~NewsWarnings() = default;

  // The entry whose date line is line `upper` stands above the one of line
  // `lower`, but is dated after it. The texts are the date lines as typed.
  virtual void outOfOrder(long long /*upper*/, std::string_view /*upperDate*/, long long /*lower*/,
                          std::string_view /*lowerDate*/) {}
  // A body line that reads as a whole date line.
  virtual void dateLikeBodyLine(long long /*line*/, std::string_view /*text*/) {}
  // A line of the bulletin that holds the byte 0x1A, where board software
  // stops showing a file.
  virtual void endOfFileByte(long long /*line*/) {}
  // An entry the feed leaves out: its date line (as typed) names no day of
  // the calendar.
  virtual void notInFeed(long long /*line*/, std::string_view /*dateLine*/) {}
};

// The warnings of a walk nobody listens to.
inline NewsWarnings& unheardWarnings() {
  static NewsWarnings nobody;
  return nobody;
}

}  // namespace gazetron
