#include "support/fake_platform.h"

namespace gazetron::testing {

void MemoryCommandRunner::runEditor(const std::string& editorCommand, const std::string& fileName) {
  editorRuns.push_back(editorCommand + " " + fileName);
  if (onEditor) onEditor();
}

}  // namespace gazetron::testing
