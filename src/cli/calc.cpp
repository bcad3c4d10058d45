#include "cli/calc.h"

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "cli/calc_request.h"
#include "conversions/catalogue.h"
#include "conversions/form.h"
#include "conversions/form_state.h"
#include "platform/cp437.h"
#include "platform/headless.h"
#include "platform/keys.h"
#include "platform/program_end.h"
#include "screen/screen.h"
#include "shell/menu_state.h"
#include "shell/start_up.h"

namespace logarix::cli {
namespace {

using platform::ScriptEvent;

// The form window's place on the screen and the value cells of a row.
constexpr int kWindowColumn = 10, kWindowRow = 17;
constexpr int kValueColumn = 35, kValueCells = 24, kExtraCells = 12;
constexpr int kFieldCellsToClear = 24;

enum class EntryStatus { Accepted, Rejected, Refused };

struct Calculation {
  CalcRequest request;
  std::vector<ScriptEvent> keys;
  std::vector<std::size_t> enterAt;  // index of each typed entry's Enter key
  std::vector<EntryStatus> status;   // per entry
};

// Everything a batch shares: the machine the forms run on and the output.
struct CalcRun {
  platform::HeadlessMachine machine{{}, {}};
  const CommandLine* line = nullptr;
  std::FILE* input = nullptr;
  Calculation calc;
  std::string out;
  bool anyFailed = false;
};

CalcRun* run = nullptr;  // the batch being run, for the guarded body

ScriptEvent Key(platform::KeyStroke key) {
  return {key, true, {}};
}

void BuildKeys(Calculation& c) {
  c.keys.clear();
  c.enterAt.clear();
  const int conversion = c.request.conversion;
  const int lastRow = (conversion == 7 || conversion >= 10) ? 3 : 4;
  const int rows = lastRow - 1;
  int row = conversions::kFirstFieldRow;
  for (const CalcEntry& entry : c.request.entries) {
    if (!entry.refusal.empty()) {
      c.enterAt.push_back(0);
      continue;
    }
    const int target = entry.field + 1;
    for (int downs = ((target - row) % rows + rows) % rows; downs > 0; --downs)
      c.keys.push_back(Key(platform::GreyKey(platform::kScanDown)));
    row = target;
    c.keys.push_back(Key(platform::GreyKey(platform::kScanHome)));
    for (int i = 0; i < kFieldCellsToClear; ++i)
      c.keys.push_back(Key(platform::GreyKey(platform::kScanDelete)));
    for (char ch : entry.text) c.keys.push_back(Key(platform::PrintableKey(ch)));
    c.enterAt.push_back(c.keys.size());
    c.keys.push_back(Key(platform::kKeyEnter));
  }
  c.keys.push_back(Key(platform::kKeyEsc));
}

// Opens the form as the menu would and types the keys; the screen is taken
// when the closing Esc is read.
void RunForm(CalcRun& r) {
  Calculation& c = r.calc;
  BuildKeys(c);
  conversions::ResetCatalogue();
  conversions::Form = {};
  screen::Screen = {};
  shell::Menu.ActiveConversion = shell::Menu.MenuSelection =
      static_cast<std::uint8_t>(c.request.conversion);
  r.machine.resetScript(c.keys);
  conversions::ConversionForm();
  c.status.clear();
  for (std::size_t i = 0; i < c.request.entries.size(); ++i) {
    if (!c.request.entries[i].refusal.empty()) {
      c.status.push_back(EntryStatus::Refused);
      continue;
    }
    const std::size_t at = c.enterAt[i];
    const bool beeped = r.machine.beepsBeforeKey[at + 1] > r.machine.beepsBeforeKey[at];
    c.status.push_back(beeped ? EntryStatus::Rejected : EntryStatus::Accepted);
  }
}

// --- Output -------------------------------------------------------------

std::string_view Trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

void AppendShown(std::string& out, std::string_view cp437) {
  for (char c : cp437)
    platform::AppendUtf8(
        out, platform::ShownCharacter(run->machine.video, static_cast<std::uint8_t>(c)));
}

// Cells of a form row as the form showed them when it closed.
std::string_view ScreenCells(int windowColumn, int windowRow, int count, std::string& buffer) {
  const auto& page = run->machine.snapshot.page;
  buffer.clear();
  const int first = (kWindowRow + windowRow - 2) * 80 + kWindowColumn + windowColumn - 2;
  for (int i = 0; i < count; ++i) buffer += static_cast<char>(page[2 * (first + i)]);
  return Trim(buffer);
}

void AppendNumber(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out += std::isnan(value) ? "nan" : (value > 0 ? "inf" : "-inf");
    return;
  }
  char text[32];
  auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  out.append(text, end);
}

void AppendJsonString(std::string& out, std::string_view utf8) {
  out += '"';
  for (char c : utf8) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\u%04x", static_cast<unsigned char>(c));
      out += esc;
    } else {
      out += c;
    }
  }
  out += '"';
}

std::string Utf8(std::string_view cp437) {
  std::string out;
  AppendShown(out, cp437);
  return out;
}

std::string Title(int conversion) {
  const std::string_view line =
      conversions::MenuLine(conversion <= 6 ? conversion : conversion - 6);
  return Utf8(Trim(conversion <= 6 ? line.substr(0, 34) : line.substr(34)));
}

bool IsEditable(int conversion, int row) {
  return !Trim(conversions::LimitsText(conversion, row)).empty();
}

const char* StatusName(EntryStatus status) {
  switch (status) {
    case EntryStatus::Accepted:
      return "accepted";
    case EntryStatus::Rejected:
      return "rejected";
    case EntryStatus::Refused:
      return "refused";
  }
  return "";
}

void Pad(std::string& out, std::size_t from, std::size_t width) {
  // Widths count characters, and the texts are UTF-8.
  std::size_t shown = 0;
  for (std::size_t i = from; i < out.size(); ++i)
    if ((static_cast<unsigned char>(out[i]) & 0xC0) != 0x80) ++shown;
  while (shown++ < width) out += ' ';
}

void AppendPlain(std::string& out, const Calculation& c) {
  const int n = c.request.conversion;
  std::string cells;
  out += Title(n);
  out += '\n';
  for (int row = conversions::kFirstFieldRow; row <= conversions::kLastFieldRow; ++row) {
    out += "  ";
    out += static_cast<char>('0' + row - 1);
    out += "  ";
    AppendShown(out, conversions::Label(n, row));
    out += "  ";
    std::size_t at = out.size();
    AppendShown(out, IsEditable(n, row) ? conversions::LimitsText(n, row) : "(result)");
    Pad(out, at, 13);
    out += "  ";
    at = out.size();
    AppendShown(out, ScreenCells(kValueColumn, row, kValueCells, cells));
    Pad(out, at, 22);
    out += "  ";
    AppendNumber(out, conversions::FieldValue(n, row));
    out += '\n';
  }
  const conversions::FormCaption caption = conversions::Caption(n);
  if (caption.row == 5) {
    out += "     ";
    AppendShown(out, Trim(caption.text));
    out += ": ";
    AppendShown(out, ScreenCells(kValueColumn, 5, kExtraCells, cells));
    out += '\n';
  }
}

void AppendJson(std::string& out, const Calculation& c) {
  const int n = c.request.conversion;
  std::string cells;
  out += "{\"conversion\": " + std::to_string(n) + ", \"title\": ";
  AppendJsonString(out, Title(n));
  out += ", \"fields\": [";
  for (int row = conversions::kFirstFieldRow; row <= conversions::kLastFieldRow; ++row) {
    if (row > conversions::kFirstFieldRow) out += ", ";
    out += "{\"field\": " + std::to_string(row - 1) + ", \"label\": ";
    AppendJsonString(out, Utf8(conversions::Label(n, row)));
    out += ", \"editable\": ";
    out += IsEditable(n, row) ? "true" : "false";
    out += ", \"limits\": ";
    AppendJsonString(out, Utf8(Trim(conversions::LimitsText(n, row))));
    out += ", \"shown\": ";
    AppendJsonString(out, Utf8(ScreenCells(kValueColumn, row, kValueCells, cells)));
    out += ", \"value\": ";
    const double value = conversions::FieldValue(n, row);
    if (std::isfinite(value)) {
      AppendNumber(out, value);
    } else {
      out += "null";
    }
    out += "}";
  }
  out += "], \"extra\": ";
  const conversions::FormCaption caption = conversions::Caption(n);
  if (caption.row == 5) {
    out += "{\"caption\": ";
    AppendJsonString(out, Utf8(Trim(caption.text)));
    out += ", \"shown\": ";
    AppendJsonString(out, Utf8(ScreenCells(kValueColumn, 5, kExtraCells, cells)));
    out += "}";
  } else {
    out += "null";
  }
  out += ", \"entries\": [";
  bool ok = true;
  for (std::size_t i = 0; i < c.request.entries.size(); ++i) {
    const CalcEntry& entry = c.request.entries[i];
    if (i) out += ", ";
    out += "{\"field\": " + std::to_string(entry.field) + ", \"text\": ";
    AppendJsonString(out, entry.text);
    out += ", \"status\": \"";
    out += StatusName(c.status[i]);
    out += "\"}";
    ok = ok && c.status[i] == EntryStatus::Accepted;
  }
  out += "], \"ok\": ";
  out += ok ? "true" : "false";
  out += "}\n";
}

void AppendJsonError(std::string& out, std::size_t lineNumber, const std::string& message) {
  out += "{";
  if (lineNumber) out += "\"line\": " + std::to_string(lineNumber) + ", ";
  out += "\"ok\": false, \"error\": ";
  AppendJsonString(out, message);
  out += "}\n";
}

// --- One calculation, from request to report -----------------------------

std::string Where(std::size_t lineNumber) {
  return lineNumber ? "line " + std::to_string(lineNumber) + ": " : std::string();
}

void Complain(std::size_t lineNumber, const std::string& message) {
  std::fflush(stdout);
  std::fprintf(stderr, "logarix: --calc: %s%s\n", Where(lineNumber).c_str(), message.c_str());
  run->anyFailed = true;
}

void Calculate(std::size_t lineNumber) {
  Calculation& c = run->calc;
  const bool json = run->line->json;
  if (c.request.conversion == 0) {
    const std::string message = "unknown conversion '" + c.request.conversionText +
                                "' (use 1-12 or the menu keys 1-9, A-C)";
    Complain(lineNumber, message);
    if (json) AppendJsonError(run->out, lineNumber, message);
    return;
  }
  RunForm(*run);
  if (json) {
    AppendJson(run->out, c);
  } else {
    if (!run->out.empty() && lineNumber > 1) run->out += '\n';
    AppendPlain(run->out, c);
  }
  for (std::size_t i = 0; i < c.request.entries.size(); ++i) {
    const CalcEntry& entry = c.request.entries[i];
    const std::string what = "conversion " + std::to_string(c.request.conversion) + " field " +
                             std::to_string(entry.field) + ": '" + entry.text + "' ";
    if (c.status[i] == EntryStatus::Refused) {
      Complain(lineNumber, what + "refused: " + entry.refusal);
    } else if (c.status[i] == EntryStatus::Rejected) {
      Complain(
          lineNumber,
          what + "rejected: the field takes " +
              std::string(Trim(conversions::LimitsText(c.request.conversion, entry.field + 1))));
    }
  }
}

void Flush() {
  std::fwrite(run->out.data(), 1, run->out.size(), stdout);
  run->out.clear();
}

void RunOneShot() {
  std::vector<std::string_view> words;
  words.push_back(run->line->conversion);
  for (const std::string& word : run->line->positional) words.push_back(word);
  ReadCalcWords(words, run->calc.request);
  Calculate(0);
  Flush();
}

void RunBatch() {
  std::string text;
  char buffer[4096];
  std::size_t lineNumber = 0;
  bool more = true;
  while (more) {
    text.clear();
    more = false;
    while (std::fgets(buffer, sizeof buffer, run->input)) {
      text += buffer;
      if (!text.empty() && text.back() == '\n') {
        text.pop_back();
        more = true;
        break;
      }
    }
    if (!more && text.empty()) break;
    ++lineNumber;
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos || text[first] == '#') continue;
    ReadCalcLine(text, run->calc.request);
    if (!run->calc.request.error.empty()) {
      Complain(lineNumber, run->calc.request.error);
      if (run->line->json) AppendJsonError(run->out, lineNumber, run->calc.request.error);
    } else {
      Calculate(lineNumber);
    }
    if (run->out.size() > 1 << 16) Flush();
  }
  Flush();
}

void RunCalculations() {
  if (run->line->conversion == "-") {
    RunBatch();
  } else {
    RunOneShot();
  }
}

}  // namespace

int RunCalc(const CommandLine& line, std::FILE* input) {
  CalcRun calcRun;
  calcRun.line = &line;
  calcRun.input = input;
  calcRun.machine.snapshotAtLastKey = true;
  calcRun.machine.logBeeps = true;
  run = &calcRun;
  platform::ActiveMachine = &calcRun.machine;
  calcRun.machine.enterTextMode();
  shell::LoadProgramGlyphs();

  if (line.conversion != "-") {
    // A malformed one-shot request is a malformed command line.
    std::vector<std::string_view> words{line.conversion};
    for (const std::string& word : line.positional) words.push_back(word);
    CalcRequest check;
    ReadCalcWords(words, check);
    if (!check.error.empty()) {
      std::fprintf(stderr, "logarix: --calc: %s\n", check.error.c_str());
      run = nullptr;
      return 2;
    }
  }
  const platform::ExitState ended = platform::RunGuarded(RunCalculations);
  run = nullptr;
  if (ended.code != 0) {
    std::fprintf(stderr, "logarix: --calc: the calculation ended with fault %u\n",
                 static_cast<unsigned>(ended.code));
    return ended.code;
  }
  return calcRun.anyFailed ? 1 : 0;
}

}  // namespace logarix::cli
