#include "platform/replacement_set.h"

#include <exception>

#include "platform/exit_hold.h"

namespace gazetron {

namespace {

std::string joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

}  // namespace

void ReplacementFile::commit() {
  ReplacementSet set{this};
  set.commit();
}

ReplacementSet::ReplacementSet(std::initializer_list<ReplacementFile*> files) : files_(files) {}

void ReplacementSet::prepare() {
  try {
    for (ReplacementFile* file : files_) file->prepare();
  } catch (...) {
    discard();
    throw;
  }
}

void ReplacementSet::install() {
  {
    ExitHold hold;
    size_t installed = 0;
    try {
      for (; installed < files_.size(); ++installed) files_[installed]->install();
    } catch (...) {
      undoAndThrow(installed);
    }
    for (ReplacementFile* file : files_) file->settle();
  }
  syncDirectories();
}

// The files before `installed` took their names; the one at `installed`
// failed with the exception being handled.
void ReplacementSet::undoAndThrow(size_t installed) {
  std::exception_ptr failure = std::current_exception();
  std::vector<bool> stillNew(files_.size(), false);
  for (size_t i = installed; i-- > 0;) stillNew[i] = !files_[i]->undo();
  discard();
  syncDirectories();
  try {
    std::rethrow_exception(failure);
  } catch (const PlatformError& error) {
    if (files_.size() == 1) throw;
    std::vector<std::string> fresh;
    std::vector<std::string> asTheyWere;
    for (size_t i = 0; i < files_.size(); ++i) {
      (stillNew[i] ? fresh : asTheyWere).push_back(files_[i]->name());
    }
    if (fresh.empty()) {
      throw PlatformError(error.dosText(), error.name(),
                          error.hostReason() + "; so none of " + joined(asTheyWere) +
                              " was replaced: each is as it was");
    }
    throw PartlyReplaced(error.dosText(), error.name(),
                         error.hostReason() + "; of the files that belong together, new: " +
                             joined(fresh) + "; as they were: " + joined(asTheyWere));
  }
}

void ReplacementSet::discard() noexcept {
  for (ReplacementFile* file : files_) file->discard();
}

// A directory that cannot be synced changes nothing of what the set did.
void ReplacementSet::syncDirectories() noexcept {
  try {
    std::vector<std::string> synced;
    for (ReplacementFile* file : files_) {
      std::string directory = file->directory();
      bool seen = false;
      for (const std::string& done : synced) seen = seen || done == directory;
      if (seen) continue;
      file->syncDirectory();
      synced.push_back(std::move(directory));
    }
  } catch (...) {
  }
}

}  // namespace gazetron
