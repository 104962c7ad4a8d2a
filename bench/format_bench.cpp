// How fast the per-line formatting runs: the colour-code conversion (both
// forms at once as a run takes them, and each general pass alone), the date
// step, the box rows and the reading of UTF-8, on the kinds of lines a
// board's news file holds. Run with --benchmark_filter=REGEX to pick some.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "format/colour_markup.h"
#include "format/encoding.h"
#include "format/entry_box.h"
#include "format/entry_date.h"
#include "platform/calendar_date.h"
#include "settings/settings.h"
#include "settings/tables.h"

namespace gazetron {
namespace {

const FixedTables& tables() {
  static const FixedTables built = buildFixedTables();
  return built;
}

Settings settingsFrom(const std::vector<std::string>& lines) {
  Settings settings;
  for (const std::string& line : lines) applyLine(settings, prepareLine(line));
  completeSettings(settings, "");
  return settings;
}

struct MarkupCase {
  const char* name;
  std::string line;
};

const std::vector<MarkupCase>& markupCases() {
  static const std::vector<MarkupCase> cases = {
      {"no codes", "Maintenance runs nightly at 04:00 and takes about ten minutes."},
      {"one code", "Upload your best screens: the top three get {01150}extra{0} time."},
      {"headline", "{00114}News item 4711{0}: board notes"},
      {"many codes", "{00114}A{0} {00112}rainbow{0} {00110}of{0} {00111}codes{0} {00113}here{0}"},
      {"blinking", "{04151}WARNING{0} the board goes down {00201}tonight{0}"},
      {"long, one code", std::string(200, 'x') + "{00114}y{0}" + std::string(200, 'z')},
  };
  return cases;
}

void BothForms(benchmark::State& state) {
  const MarkupCase& c = markupCases()[static_cast<size_t>(state.range(0))];
  state.SetLabel(c.name);
  ColourForms forms;
  for (auto _ : state) {
    colourForms(tables(), c.line, 7, forms);
    benchmark::DoNotOptimize(forms.ansi.data());
    benchmark::DoNotOptimize(forms.plain.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c.line.size()));
}
BENCHMARK(BothForms)->DenseRange(0, 5);

void PlainForm(benchmark::State& state) {
  const MarkupCase& c = markupCases()[static_cast<size_t>(state.range(0))];
  state.SetLabel(c.name);
  std::string plain;
  for (auto _ : state) {
    auto error = plainForm(c.line, plain);
    benchmark::DoNotOptimize(error);
    benchmark::DoNotOptimize(plain.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c.line.size()));
}
BENCHMARK(PlainForm)->DenseRange(0, 5);

void AnsiForm(benchmark::State& state) {
  const MarkupCase& c = markupCases()[static_cast<size_t>(state.range(0))];
  state.SetLabel(c.name);
  std::string ansi;
  for (auto _ : state) {
    auto error = ansiForm(tables(), c.line, 7, ansi);
    benchmark::DoNotOptimize(error);
    benchmark::DoNotOptimize(ansi.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c.line.size()));
}
BENCHMARK(AnsiForm)->DenseRange(0, 5);

struct DateCase {
  const char* name;
  std::vector<std::string> settings;
  const char* line;
};

const std::vector<DateCase>& dateCases() {
  static const std::vector<DateCase> cases = {
      {"dd-Mon-yy, shown dd-Mon-yyyy", {"YOURFORMAT 1", "DATEFORMAT 2"}, "12-Nov-96"},
      {"dd-mm-yyyy, shown Mon-dd-yyyy", {"YOURFORMAT 1", "DATEFORMAT 4"}, "20-12-1996"},
      {"mm-dd-yy, month first", {"YOURFORMAT 3", "DATEFORMAT 1"}, "12-20-96"},
      {"with expiry", {"YOURFORMAT 1", "DATEFORMAT 2", "DELENTRY 100"}, "1-Dec-96"},
  };
  return cases;
}

void CheckEntryDate(benchmark::State& state) {
  const DateCase& c = dateCases()[static_cast<size_t>(state.range(0))];
  state.SetLabel(c.name);
  const Settings settings = settingsFrom(c.settings);
  const CalendarDate today{1996, 12, 24};
  for (auto _ : state) {
    DateCheck check = checkEntryDate(tables(), settings, c.line, today);
    benchmark::DoNotOptimize(check);
  }
}
BENCHMARK(CheckEntryDate)->DenseRange(0, 3);

struct BoxCase {
  const char* name;
  std::vector<std::string> settings;
};

const std::vector<BoxCase>& boxCases() {
  static const std::vector<BoxCase> cases = {
      {"closed 5, numbered", {"BOXTYPE 5", "ENTRYNUMBER Y", "BOXCOLOUR 9", "DATECOLOUR 11"}},
      {"closed 5, centred", {"BOXTYPE 5C", "BOXCOLOUR 9", "DATECOLOUR 11"}},
      {"rule 6, numbered", {"BOXTYPE 6", "ENTRYNUMBER Y", "BOXCOLOUR 9"}},
      {"user-defined U, centred, numbered",
       {"BOXTYPE UC", "BOXTOP \xDA\xC4\xBF", "BOXMID \xB3\xB3", "BOXBTM \xC0\xD9",
        "ENTRYNUMBER Y"}},
  };
  return cases;
}

void EntryBoxRows(benchmark::State& state) {
  const BoxCase& c = boxCases()[static_cast<size_t>(state.range(0))];
  state.SetLabel(c.name);
  const Settings settings = settingsFrom(c.settings);
  const std::string date = "20-Dec-1996";
  const std::string headlinePlain = "News item 4711: board notes";
  const std::string headlineAnsi = "\x1b[0m\x1b[1;33mNews item 4711\x1b[0m\x1b[0;37m: board notes";
  const long long width = static_cast<long long>(date.size() + headlinePlain.size() + 4);
  const BoxStyle style = boxStyle(tables(), settings);
  long long counter = 0;
  BoxRows rows;
  for (auto _ : state) {
    entryBoxRows(tables(), style, date, headlineAnsi, headlinePlain, width, ++counter % 900, rows);
    benchmark::DoNotOptimize(rows.ansi[1].data());
  }
}
BENCHMARK(EntryBoxRows)->DenseRange(0, 3);

// A news file's worth of lines: ASCII, or UTF-8 with an accent a line.
std::string newsBytes(bool utf8) {
  std::string bytes;
  while (bytes.size() < (1 << 20)) {
    bytes += utf8 ? "The caf\xC3\xA9 opens a new file area for ANSI art.\r\n"
                  : "The sysop has opened a new file area for ANSI art.\r\n";
  }
  return bytes;
}

void DetectEncoding(benchmark::State& state) {
  const std::string bytes = newsBytes(state.range(0) == 1);
  state.SetLabel(state.range(0) == 1 ? "UTF-8" : "ASCII");
  for (auto _ : state) {
    Utf8Detector detector;
    detector.feed(bytes);
    benchmark::DoNotOptimize(detector.result());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(DetectEncoding)->DenseRange(0, 1);

void Utf8LineToCp437(benchmark::State& state) {
  const std::string line =
      "Zo\xC3\xAB M\xC3\xBCller \xE2\x80\x93 \xE2\x80\x9Cthe caf\xC3\xA9\xE2\x80\x9D";
  for (auto _ : state) {
    Cp437Line converted = utf8LineToCp437(line);
    benchmark::DoNotOptimize(converted.text.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * line.size()));
}
BENCHMARK(Utf8LineToCp437);

}  // namespace
}  // namespace gazetron

BENCHMARK_MAIN();
