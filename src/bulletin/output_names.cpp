#include "bulletin/output_names.h"

#include "settings/settings.h"

namespace gazetron {

std::string outputBaseName(const std::string& fileName) {
  if (fileName.size() >= 4) {
    std::string suffix = fileName.substr(fileName.size() - 4);
    if (suffix == ".ANS" || suffix == ".ASC") return fileName.substr(0, fileName.size() - 4);
  }
  return fileName;
}

OutputNames outputNames(const std::string& fileName) {
  std::string base = outputBaseName(fileName);
  return {base + ".ANS", base + ".ASC", base + ".HTM", base + ".UTF", base + ".XML"};
}

OutputNames outputNames(const Settings& settings) {
  OutputNames names = outputNames(settings.fileName);
  names.writesHtml = settings.htmlBulletin.on;
  names.writesUtf8 = settings.utf8Bulletin.on;
  names.writesFeed = settings.feedBulletin.on;
  return names;
}

}  // namespace gazetron
