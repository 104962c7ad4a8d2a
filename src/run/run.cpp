#include "run/run.h"

#include <exception>

#include "bulletin/program_end.h"
#include "bulletin/walk.h"
#include "finish/copying.h"
#include "finish/finish_screen.h"
#include "finish/preview.h"
#include "finish/rewrite.h"
#include "platform/platform_error.h"
#include "run/run_context.h"
#include "run/start_up.h"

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
  ctx.platform.commands.runEditor(ctx.settings.editor, ctx.settings.newsFileName);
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
  const bool noHome = ctx.homeDir.empty();
  if (noHome) {
    console.moveTo(6, 2);
    console.writeLine(kNoHomeHint);
  }
  console.moveTo(8, 1);
  std::string report =
      "gazetron: " + error.dosText() + ": " + error.name() + " (" + error.hostReason() + ")";
  if (noHome) report += std::string("; ") + kNoHomeHint;
  ctx.platform.process.reportError(report);
}

}  // namespace

void loadNews(RunContext& ctx) {
  FileSystem& files = ctx.platform.files;
  const std::string& name = ctx.settings.newsFileName;
  showScreen(ctx, "Reading " + name);
  if (!files.exists(name)) files.openAppend(name)->close();
  if (ctx.bulletin.news.load(files, name, ctx.settings.divider)) return;

  Console& console = ctx.platform.console;
  console.clear();
  files.remove(name);
  console.setColours(14, 4);
  console.moveTo(4, 24);
  console.writeLine(" INPUT FILE " + name + " MISSING ");
  throw ProgramEnd{kExitNewsMissing,
                   "the news file " + name +
                       " is missing or empty: write the board's news into it, or name it with "
                       "INFILENAME in " +
                       ctx.configFilePath};
}

void createOutputs(RunContext& ctx) {
  FileSystem& files = ctx.platform.files;
  const Settings& s = ctx.settings;
  const FixedTables& t = ctx.tables;
  const OutputNames& names = ctx.outputs = outputNames(s.fileName);
  if (files.exists(names.plain)) files.remove(names.plain);
  if (files.exists(names.ansi)) files.remove(names.ansi);
  auto ansi = files.openWrite(names.ansi);
  auto plain = files.openWrite(names.plain);
  DualWriter& out = ctx.bulletin.out;
  out.open(std::move(ansi), std::move(plain));

  constexpr int kAnsi = DualWriter::kAnsi;
  constexpr int kPlain = DualWriter::kPlain;
  if (s.clrScreen.on) out.write(kAnsi, "\x02\x0C");
  if (!s.delLine.on) {
    out.writeLine(
        kAnsi, t.reverseCode + t.colourTable[17] + t.colourTable[15] + t.creditLine + t.resetCode);
    out.writeLine(kAnsi, "");
  }
  if (!s.regTextAnsi.empty()) {
    out.writeLine(kAnsi, s.regTextAnsi);
    out.writeLine(kAnsi, "");
  }

  if (s.clrScreen.on) out.write(kPlain, "\x02\x0C");
  if (!s.delLine.on) out.writeLine(kPlain, t.creditLine);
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
    Bulletin& bulletin = ctx.bulletin;
    if (ctx.settings.reverseNumberOn()) bulletin.entryCounter = bulletin.news.dividerCount() + 1;
    createOutputs(ctx);
    walk(bulletin, walkOrder(ctx.settings));
    rewriteExpiredEntries(platform, ctx.settings, bulletin.news);
    copyFiles(platform, ctx.settings, ctx.outputs);
    showPreview(platform, ctx.settings, ctx.tables, ctx.outputs.ansi);
    finish(platform.console, ctx.version);
  } catch (const ProgramEnd& end) {
    ctx.bulletin.out.closeQuietly();
    if (!end.report.empty()) platform.process.reportError("gazetron: " + end.report);
    return end.status;
  } catch (const PlatformError& error) {
    ctx.bulletin.out.closeQuietly();
    reportPlatformError(ctx, error);
    return 1;
  } catch (const std::exception& error) {
    ctx.bulletin.out.closeQuietly();
    ctx.platform.process.reportError(std::string("gazetron: ") + error.what());
    return 1;
  }
  return 0;
}

}  // namespace gazetron
