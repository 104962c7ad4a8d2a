// What a run tells a listener as it goes, beyond its screens and files:
// `gazetron --check` listens, to report what the run would meet; a plain
// run has nobody listening, and every call's default does nothing.
#pragma once

#include <cstddef>
#include <string_view>

namespace gazetron {

struct TextSource;
class PlatformError;

class RunNotes {
 public:
  virtual ~RunNotes() = default;

  // Whether the listener wants the news file's characters that have no
  // code page 437 form (listing them costs a UTF-8 file a second pass).
  virtual bool wantsUnmapped() const { return false; }
  // An entry that expires, with its date line and its headline.
  virtual void expires(const TextSource& /*dateLine*/, std::string_view /*date*/,
                       std::string_view /*headline*/) {}
  // A body line, or the box of a headline, wider than a caller's screen
  // once its codes are removed.
  enum class Wide { BodyLine, HeadlineBox };
  virtual void tooWide(const TextSource& /*line*/, Wide /*what*/, size_t /*width*/) {}
  // A file the run would write over the news file or the configuration.
  virtual void clash(const PlatformError& /*clash*/) {}
  // The line the run ends with on the error stream, without the program's
  // name before it.
  virtual void ends(std::string_view /*report*/) {}
  // The news file changed while it was read and is read again from its
  // start: what was heard of its entries and lines no longer holds.
  virtual void readAgain() {}
};

// The notes of a run nobody listens to.
inline RunNotes& unheardNotes() {
  static RunNotes nobody;
  return nobody;
}

}  // namespace gazetron
