#include "bulletin/run.h"

#include <exception>

#include "bulletin/run_context.h"
#include "bulletin/walk.h"
#include "finish/copying.h"
#include "finish/finish_screen.h"
#include "finish/preview.h"
#include "finish/rewrite.h"
#include "platform/platform_error.h"
#include "startup/start_up.h"

namespace gazetron {

namespace {

constexpr const char* kNoHomeHint =
    "GAZETRON is not set: set it to the directory that holds GAZETRON.CFG";

void showScreen(RunContext& ctx, const std::string& text) {
  ctx.platform.console.clear();
  ctx.platform.console.moveTo(5, 8);
  ctx.platform.console.writeLine(text);
}

void editorStep(RunContext& ctx) {
  if (ctx.settings.editor.empty()) return;
  ctx.platform.commands.runEditor(ctx.settings.editor, ctx.settings.inFileName);
}

void reportPlatformError(RunContext& ctx, const PlatformError& error) {
  Console& console = ctx.platform.console;
  console.setColours(0, 7);
  console.clear();
  console.moveTo(2, 2);
  console.writeLine(error.dosText());
  if (!error.name().empty()) {
    console.moveTo(4, 2);
    console.writeLine(error.name());
  }
  console.moveTo(5, 2);
  console.writeLine(error.hostReason());
  // Without GAZETRON every name is empty; say what the operator lacks.
  const bool noHome = ctx.HomeDir.empty();
  if (noHome) {
    console.moveTo(6, 2);
    console.writeLine(kNoHomeHint);
  }
  console.moveTo(8, 1);
  ctx.platform.process.reportError("gazetron: " + error.dosText() + ": " + error.name() + " (" +
                                   error.hostReason() + ")");
  if (noHome) ctx.platform.process.reportError(std::string("gazetron: ") + kNoHomeHint);
}

}  // namespace

std::string outputBaseName(const std::string& fileName) {
  if (fileName.size() >= 4) {
    std::string suffix = fileName.substr(fileName.size() - 4);
    if (suffix == ".ANS" || suffix == ".ASC") return fileName.substr(0, fileName.size() - 4);
  }
  return fileName;
}

void loadNews(RunContext& ctx) {
  FileSystem& files = ctx.platform.files;
  const std::string& name = ctx.settings.inFileName;
  showScreen(ctx, "Reading " + name);
  if (!files.exists(name)) files.openAppend(name)->close();
  if (ctx.news.load(files, name, ctx.settings.divider)) return;

  Console& console = ctx.platform.console;
  console.clear();
  files.remove(name);
  console.setColours(14, 4);
  console.moveTo(4, 24);
  console.writeLine(" INPUT FILE " + name + " MISSING ");
  throw ProgramEnd{0};
}

void createOutputs(RunContext& ctx) {
  FileSystem& files = ctx.platform.files;
  const Settings& s = ctx.settings;
  const FixedTables& t = ctx.tables;
  std::string base = outputBaseName(s.fileName);
  ctx.ansiFileName = base + ".ANS";
  ctx.plainFileName = base + ".ASC";
  if (files.exists(ctx.plainFileName)) files.remove(ctx.plainFileName);
  if (files.exists(ctx.ansiFileName)) files.remove(ctx.ansiFileName);
  auto ansi = files.openWrite(ctx.ansiFileName);
  auto plain = files.openWrite(ctx.plainFileName);
  ctx.out.open(std::move(ansi), std::move(plain));

  DualWriter& out = ctx.out;
  constexpr int kAnsi = DualWriter::kAnsi;
  constexpr int kPlain = DualWriter::kPlain;
  if (s.clrScreen == "Y") out.write(kAnsi, "\x02\x0C");
  if (s.delLine != "Y") {
    out.writeLine(
        kAnsi, t.ReverseCode + t.ColourTable[17] + t.ColourTable[15] + t.CreditLine + t.ResetCode);
    out.writeLine(kAnsi, "");
  }
  if (!s.regText.empty()) {
    out.writeLine(kAnsi, s.regText);
    out.writeLine(kAnsi, "");
  }

  if (s.clrScreen == "Y") out.write(kPlain, "\x02\x0C");
  if (s.delLine != "Y") out.writeLine(kPlain, t.CreditLine);
  out.writeLine(kPlain, "");
  if (!s.regTextPlain.empty()) {
    out.writeLine(kPlain, s.regTextPlain);
    out.writeLine(kPlain, "");
  }
}

int run(Platform& platform) {
  RunContext ctx(platform);
  try {
    ctx.version = kVersion;
    startUp(ctx);
    editorStep(ctx);
    loadNews(ctx);
    showScreen(ctx, "Writing files");
    if (ctx.settings.reverseNumberOn) ctx.entryCounter = ctx.news.dividerCount() + 1;
    createOutputs(ctx);
    walk(ctx, ctx.settings.newestOnTop == "N" ? WalkOrder::OldestFirst : WalkOrder::NewestFirst);
    rewriteExpiredEntries(ctx);
    copyFiles(ctx);
    showPreview(ctx);
    finish(ctx);
  } catch (const ProgramEnd& end) {
    ctx.out.closeQuietly();
    return end.status;
  } catch (const PlatformError& error) {
    ctx.out.closeQuietly();
    reportPlatformError(ctx, error);
    return 1;
  } catch (const std::exception& error) {
    ctx.out.closeQuietly();
    ctx.platform.process.reportError(std::string("gazetron: ") + error.what());
    return 1;
  }
  return 0;
}

}  // namespace gazetron
