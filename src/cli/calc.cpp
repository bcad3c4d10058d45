#include "cli/calc.h"

#include <array>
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
#include "platform/float_traps.h"
#include "platform/headless.h"
#include "platform/keys.h"
#include "platform/program_end.h"
#include "screen/glyph_stand_ins.h"
#include "screen/screen.h"
#include "shell/start_up.h"

namespace logarix::cli {
namespace {

using conversions::kFormLeft;
using conversions::kFormTop;
using conversions::kLastTypingColumn;
using conversions::kValueCells;
using conversions::kValueColumn;

// The extra result's cells, up to the "Esc for menu" hint.
constexpr int kExtraCells = 12;

enum class EntryStatus { Accepted, Rejected, Refused };

struct Calculation {
  CalcRequest request;
  std::size_t nextEntry = 0;        // the entry to type next
  int row = 0;                      // the form row the cursor is on
  bool typing = false;              // an entry's Enter has been typed and not yet judged
  unsigned beepsBeforeEntry = 0;    // to tell a rejected entry by its beep
  std::vector<EntryStatus> status;  // per entry
  // What the form showed once the last entry was done: rows 2..4 and row 5.
  std::array<std::array<char, kValueCells>, 5> shown{};
};

// Everything a batch shares: the machine the forms run on and the output.
struct CalcRun {
  platform::HeadlessMachine machine{{}, {}};
  const CommandLine* line = nullptr;
  std::FILE* input = nullptr;
  Calculation calc;
  std::string out;
  bool anyFailed = false;
  platform::ExitState fault;  // how the form that faulted ended; code 0 while none has
  // Titles and labels in UTF-8, by conversion and row.
  std::array<std::string, conversions::kConversionCount + 1> titles;
  std::array<std::array<std::string, 5>, conversions::kConversionCount + 1> labels;
};

CalcRun* run = nullptr;  // the batch being run, for the guarded form and the typist

// Cell of the form window, 1-based window column and row.
std::uint8_t WindowCell(const platform::HeadlessMachine& machine, int column, int row) {
  const int cell = (kFormTop + row - 2) * 80 + kFormLeft + column - 2;
  return machine.video.page[2 * cell];
}

// Delete presses at window column `from` that blank the field from there on.
int DeletesToClear(const platform::HeadlessMachine& machine, int row, int from) {
  for (int column = kValueColumn + kValueCells - 1; column >= from; --column)
    if (WindowCell(machine, column, row) != ' ') return column - from + 1;
  return 0;
}

void CaptureForm(const platform::HeadlessMachine& machine, Calculation& c) {
  for (int row = conversions::kFirstFieldRow; row <= 5; ++row) {
    const int cells = row == 5 ? kExtraCells : kValueCells;
    const std::uint8_t* page =
        &machine.video.page[2 * ((kFormTop + row - 2) * 80 + kFormLeft + kValueColumn - 2)];
    for (int i = 0; i < kValueCells; ++i)
      c.shown[row - 1][i] = i < cells ? static_cast<char>(page[2 * i]) : ' ';
  }
}

// The typist: called whenever the form waits for a key and none is left.
// It judges the entry just confirmed by whether it beeped, then types the
// next one as a user would, clearing only what the field shows; after the
// last it notes the form and closes it.
void TypeNextEntry(platform::HeadlessMachine& machine) {
  Calculation& c = run->calc;
  if (c.typing) {
    c.status.push_back(machine.beeps > c.beepsBeforeEntry ? EntryStatus::Rejected
                                                          : EntryStatus::Accepted);
    c.typing = false;
  }
  const auto& entries = c.request.entries;
  while (c.nextEntry < entries.size() && !entries[c.nextEntry].refusal.empty()) {
    c.status.push_back(EntryStatus::Refused);
    ++c.nextEntry;
  }
  if (c.nextEntry == entries.size()) {
    CaptureForm(machine, c);
    machine.appendKey(platform::kKeyEsc);
    return;
  }
  const CalcEntry& entry = entries[c.nextEntry++];
  const int rows = conversions::Form.LastEditableRow - 1;
  const int target = entry.field + 1;
  for (int downs = ((target - c.row) % rows + rows) % rows; downs > 0; --downs)
    machine.appendKey(platform::GreyKey(platform::kScanDown));
  c.row = target;
  // Home, the text typed over the old one, then Delete for what is left of
  // it; the longest text ends on the last typing column, with nothing after.
  machine.appendKey(platform::GreyKey(platform::kScanHome));
  for (char ch : entry.text) machine.appendKey(platform::PrintableKey(ch));
  const int after = kValueColumn + static_cast<int>(entry.text.size());
  if (after <= kLastTypingColumn)
    for (int i = DeletesToClear(machine, target, after); i > 0; --i)
      machine.appendKey(platform::GreyKey(platform::kScanDelete));
  machine.appendKey(platform::kKeyEnter);
  c.typing = true;
  c.beepsBeforeEntry = machine.beeps;
}

// Only the form runs guarded: it is the program's own code, whose frames
// own nothing that a fault's jump could leak (see RunGuarded); the batch
// and the reports around it hold strings.
void OpenForm() {
  conversions::ConversionForm(run->calc.request.conversion);
}

// Opens the form as the menu would and lets the typist work it; false when
// a fault ended it.
bool RunForm(CalcRun& r) {
  Calculation& c = r.calc;
  c.nextEntry = 0;
  c.row = conversions::kFirstFieldRow;
  c.typing = false;
  c.status.clear();
  conversions::ResetConversion(c.request.conversion);
  conversions::Form = {};
  conversions::Form.LastEditableRow = conversions::LastEditableRowOf(c.request.conversion);
  screen::Screen = {};
  r.machine.resetScript({});
  r.fault = platform::RunGuarded(OpenForm);
  return r.fault.code == 0;
}

// --- Output -------------------------------------------------------------

std::string_view Trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

void AppendShown(std::string& out, std::string_view cp437) {
  std::size_t plain = 0;  // start of the run of plain ASCII not yet appended
  for (std::size_t i = 0; i < cp437.size(); ++i) {
    const auto code = static_cast<std::uint8_t>(cp437[i]);
    if (code >= 0x20 && code < 0x7F) continue;
    out.append(cp437.data() + plain, i - plain);
    platform::AppendUtf8(out,
                         platform::ShownCharacter(run->machine.video, code, screen::GlyphStandIn));
    plain = i + 1;
  }
  out.append(cp437.data() + plain, cp437.size() - plain);
}

// A form row's value cells as the form showed them at the end.
std::string_view Shown(const Calculation& c, int row) {
  return Trim(std::string_view(c.shown[row - 1].data(), kValueCells));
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

void PrepareTexts(CalcRun& r) {
  for (int n = 1; n <= conversions::kConversionCount; ++n) {
    r.titles[n] = Title(n);
    for (int row = conversions::kFirstFieldRow; row <= conversions::kLastFieldRow; ++row)
      r.labels[n][row] = Utf8(conversions::Label(n, row));
  }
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
  if (shown < width) out.append(width - shown, ' ');
}

void AppendPlain(std::string& out, const Calculation& c) {
  const int n = c.request.conversion;
  out += run->titles[n];
  out += '\n';
  for (int row = conversions::kFirstFieldRow; row <= conversions::kLastFieldRow; ++row) {
    out += "  ";
    out += static_cast<char>('0' + row - 1);
    out += "  ";
    out += run->labels[n][row];
    out += "  ";
    std::size_t at = out.size();
    AppendShown(out, IsEditable(n, row) ? conversions::LimitsText(n, row) : "(result)");
    Pad(out, at, 13);
    out += "  ";
    at = out.size();
    AppendShown(out, Shown(c, row));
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
    AppendShown(out, Shown(c, 5));
    out += '\n';
  }
}

void AppendJson(std::string& out, const Calculation& c) {
  const int n = c.request.conversion;
  out += "{\"conversion\": " + std::to_string(n) + ", \"title\": ";
  AppendJsonString(out, run->titles[n]);
  out += ", \"fields\": [";
  for (int row = conversions::kFirstFieldRow; row <= conversions::kLastFieldRow; ++row) {
    if (row > conversions::kFirstFieldRow) out += ", ";
    out += "{\"field\": " + std::to_string(row - 1) + ", \"label\": ";
    AppendJsonString(out, run->labels[n][row]);
    out += ", \"editable\": ";
    out += IsEditable(n, row) ? "true" : "false";
    out += ", \"limits\": ";
    AppendJsonString(out, Utf8(Trim(conversions::LimitsText(n, row))));
    out += ", \"shown\": ";
    AppendJsonString(out, Utf8(Shown(c, row)));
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
    AppendJsonString(out, Utf8(Shown(c, 5)));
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

// A limits text for a message: " 1.001 to  300" reads "1.001 to 300".
std::string OneBlankApart(std::string_view text) {
  std::string out;
  for (char c : Trim(text)) {
    if (c != ' ' || out.back() != ' ') out += c;
  }
  return out;
}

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
  if (!RunForm(*run)) return;
  if (json) {
    AppendJson(run->out, c);
  } else {
    if (!run->out.empty() && lineNumber > 1) run->out += '\n';
    AppendPlain(run->out, c);
  }
  for (std::size_t i = 0; i < c.request.entries.size(); ++i) {
    if (c.status[i] == EntryStatus::Accepted) continue;
    const CalcEntry& entry = c.request.entries[i];
    const std::string what = "conversion " + std::to_string(c.request.conversion) + " field " +
                             std::to_string(entry.field) + ": '" + entry.text + "' ";
    if (c.status[i] == EntryStatus::Refused) {
      Complain(lineNumber, what + "refused: " + entry.refusal);
    } else if (c.status[i] == EntryStatus::Rejected) {
      Complain(lineNumber,
               what + "rejected: the field takes " +
                   OneBlankApart(conversions::LimitsText(c.request.conversion, entry.field + 1)));
    }
  }
}

void Flush() {
  std::fwrite(run->out.data(), 1, run->out.size(), stdout);
  run->out.clear();
}

// The request was read, and found well formed, before the run.
void RunOneShot() {
  Calculate(0);
  Flush();
}

void RunBatch() {
  std::string text;
  char buffer[4096];
  std::size_t lineNumber = 0;
  bool more = true;
  while (more && run->fault.code == 0) {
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
  calcRun.machine.refill = TypeNextEntry;
  run = &calcRun;
  const platform::MachineInUse inUse(calcRun.machine);
  calcRun.machine.enterTextMode();
  shell::LoadProgramGlyphs();
  PrepareTexts(calcRun);

  if (line.conversion != "-") {
    // A malformed one-shot request is a malformed command line.
    std::vector<std::string_view> words{line.conversion};
    for (const std::string& word : line.positional) words.push_back(word);
    ReadCalcWords(words, calcRun.calc.request);
    if (!calcRun.calc.request.error.empty()) {
      std::fprintf(stderr, "logarix: --calc: %s\n", calcRun.calc.request.error.c_str());
      run = nullptr;
      return 2;
    }
  }
  // The traps stay on for the whole batch: turning them on and off around
  // every form's guarded run would cost more than the form.
  platform::EnableFloatTraps();
  RunCalculations();
  platform::DisableFloatTraps();
  run = nullptr;
  if (calcRun.fault.code != 0) {
    std::fprintf(stderr, "logarix: --calc: the calculation ended with fault %u\n",
                 static_cast<unsigned>(calcRun.fault.code));
    return calcRun.fault.code;
  }
  return calcRun.anyFailed ? 1 : 0;
}

}  // namespace logarix::cli
