#include "bulletin/fatal_error.h"

#include "bulletin/bulletin.h"
#include "bulletin/program_end.h"
#include "platform/platform_error.h"

namespace gazetron {

void fatalErrorScreen(Bulletin& bulletin, const std::string& logMessage,
                      const std::string& screenMessage, const std::string& offendingText,
                      std::string report) {
  bulletin.out.discard();
  Console& console = bulletin.platform.console;
  console.clear();
  console.moveTo(2, 2);
  console.setColours(20, 7);
  console.writeLine("FATAL ERROR");
  console.setColours(0, 7);

  // The screen is the report that matters; a log that cannot be written
  // must not hide it, and is told of on a line of its own.
  std::unique_ptr<ReplacementFile> log;
  std::string logFailure;
  auto noteLogFailure = [&](const PlatformError& error) {
    log.reset();
    logFailure = error.dosText() + ": " + error.name() + " (" + error.hostReason() +
                 "): the error log was not written; the fatal error is on the next line";
  };
  if (!bulletin.errorFilePath.empty()) {
    try {
      log = bulletin.platform.files.openReplacement(bulletin.errorFilePath);
      log->write(logMessage + "\r\n");
    } catch (const PlatformError& error) {
      noteLogFailure(error);
    }
  }
  console.moveTo(4, 2);
  console.writeLine(screenMessage);
  console.moveTo(6, 2);
  console.writeLine(offendingText);
  if (log) {
    try {
      log->write(offendingText + "\r\n");
      log->commit();
    } catch (const PlatformError& error) {
      noteLogFailure(error);
    }
  }
  for (int i = 0; i < 3; ++i) console.bell();
  console.moveTo(8, 1);
  throw ProgramEnd{kExitFatalError, std::move(report), std::move(logFailure)};
}

}  // namespace gazetron
