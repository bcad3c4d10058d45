#include "cli/calc.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "cli/calc_report.h"
#include "cli/calc_request.h"
#include "cli/input_lines.h"
#include "cli/standard_output.h"
#include "conversions/catalogue.h"
#include "conversions/form.h"
#include "conversions/form_state.h"
#include "host/quoted.h"
#include "platform/headless.h"
#include "platform/keys.h"
#include "platform/program_end.h"
#include "screen/screen.h"
#include "shell/program_state.h"
#include "shell/start_up.h"
#include "x87/float_traps.h"

namespace logarix::cli {
namespace {

using conversions::kLastTypingColumn;
using conversions::kValueCells;
using conversions::kValueColumn;

// The extra result's cells, up to the "Esc for menu" hint.
constexpr int kExtraCells = 12;

// The output of a batch is written once it holds this much.
constexpr std::size_t kOutputRoom = std::size_t{1} << 16;

// The typist's progress through the entries of one calculation.
struct Typist {
  std::size_t nextEntry = 0;      // the entry to type next
  int row = 0;                    // the form row the cursor is on
  bool typing = false;            // an entry's Enter has been typed and not yet judged
  unsigned beepsBeforeEntry = 0;  // to tell a rejected entry by its beep
};

// The page bytes of the rows the form window covers, whole.
constexpr int kFormRowsOffset = platform::CellOffset(0, conversions::kFormTop - 1);
constexpr int kFormRowsBytes = platform::CellOffset(0, conversions::kFormBottom) - kFormRowsOffset;
constexpr int kRowBytes = platform::CellOffset(0, 1);

// A conversion's form as it stands once opened. Every calculation opens it
// on the initial values, so in a batch it is the same every time: it is
// kept after the first opening and put back for the later ones, instead of
// being drawn and recalculated again. What is kept is the program's state,
// whole, and what the form drew on the machine.
struct OpenedForm {
  bool kept = false;
  shell::ProgramState state;
  std::array<std::uint8_t, kFormRowsBytes> rows{};
  platform::Cursor cursor;
};

// Everything a batch shares: the machine and the program state the forms
// run on, and the output.
struct CalcRun {
  platform::HeadlessMachine machine{{}, {}};
  shell::ProgramState state;
  const CommandLine* line = nullptr;
  std::FILE* input = nullptr;
  CalcOutcome calc;
  Typist typist;
  std::string out;
  bool anyFailed = false;
  bool anyPrinted = false;    // a result has been printed: the next stands a blank line apart
  int writeError = 0;         // errno of the first write to standard output that failed
  platform::ExitState fault;  // how the form that faulted ended; code 0 while none has
  ReportTexts texts;
  // By conversion, for a batch: a single calculation keeps none.
  std::vector<OpenedForm> opened;
  InputLines lines;  // of a batch
};

// Character of the form window, 1-based window column and row.
std::uint8_t WindowCell(const platform::HeadlessMachine& machine, int column, int row) {
  return machine.video.page[2 * conversions::FormCellIndex(column, row)];
}

// Delete presses at window column `from` that blank the field from there on.
int DeletesToClear(const platform::HeadlessMachine& machine, int row, int from) {
  for (int column = kValueColumn + kValueCells - 1; column >= from; --column)
    if (WindowCell(machine, column, row) != ' ') return column - from + 1;
  return 0;
}

void CaptureForm(const platform::HeadlessMachine& machine, CalcOutcome& c) {
  for (int row = conversions::kFirstFieldRow; row <= 5; ++row) {
    const int cells = row == 5 ? kExtraCells : kValueCells;
    char* shown = c.shown[row - 1].data();
    platform::CopyCellCharacters(
        &machine.video.page[2 * conversions::FormCellIndex(kValueColumn, row)], cells, shown);
    std::memset(shown + cells, ' ', static_cast<std::size_t>(kValueCells - cells));
  }
}

// The typist: called whenever the form waits for a key and none is left.
// It judges the entry just confirmed by whether it beeped, then types the
// next one as a user would, clearing only what the field shows; after the
// last it notes the form and closes it.
void TypeNextEntry(platform::HeadlessMachine& machine, void* run) {
  CalcRun& r = *static_cast<CalcRun*>(run);
  CalcOutcome& c = r.calc;
  Typist& t = r.typist;
  if (t.typing) {
    c.status.push_back(machine.beeps > t.beepsBeforeEntry ? EntryStatus::Rejected
                                                          : EntryStatus::Accepted);
    t.typing = false;
  }
  const auto& entries = c.request.entries;
  while (t.nextEntry < entries.size() && !entries[t.nextEntry].refusal.empty()) {
    c.status.push_back(EntryStatus::Refused);
    ++t.nextEntry;
  }
  if (t.nextEntry == entries.size()) {
    CaptureForm(machine, c);
    machine.appendKey(platform::kKeyEsc);
    return;
  }
  const CalcEntry& entry = entries[t.nextEntry++];
  // Down wraps from the last editable row to the first.
  const int rows =
      conversions::LastEditableRowOf(c.request.conversion) - conversions::kFirstFieldRow + 1;
  const int target = entry.field + 1;
  for (int downs = ((target - t.row) % rows + rows) % rows; downs > 0; --downs)
    machine.appendKey(platform::GreyKey(platform::kScanDown));
  t.row = target;
  // Home, the text typed over the old one, then Delete for what is left of
  // it; the longest text ends on the last typing column, with nothing after.
  machine.appendKey(platform::GreyKey(platform::kScanHome));
  for (char ch : entry.keys) machine.appendKey(platform::PrintableKey(ch));
  const int after = kValueColumn + static_cast<int>(entry.keys.size());
  if (after <= kLastTypingColumn)
    for (int i = DeletesToClear(machine, target, after); i > 0; --i)
      machine.appendKey(platform::GreyKey(platform::kScanDelete));
  machine.appendKey(platform::kKeyEnter);
  t.typing = true;
  t.beepsBeforeEntry = machine.beeps;
}

// Only the form runs guarded: it is the program's own code, whose frames
// own nothing that a fault's jump could leak (see RunGuarded); the batch
// and the reports around it hold strings.
void OpenForm(CalcRun& r) {
  conversions::OpenConversionForm(r.state.Screen, r.state.Form, r.state.Catalogue,
                                  r.calc.request.conversion);
}

// The report reads the cells' characters, never their colours.
void WorkForm(CalcRun& r) {
  conversions::FormKeyLoop(r.state.Screen, r.state.Help, r.state.Form, r.state.Catalogue,
                           r.calc.request.conversion, conversions::RowHighlight::Left);
}

// Row by row: a copy of one row's size is made inline, where one of all
// six rows would be a slow string instruction.
void CopyFormRows(std::uint8_t* to, const std::uint8_t* from) {
  for (int offset = 0; offset < kFormRowsBytes; offset += kRowBytes)
    std::memcpy(to + offset, from + offset, kRowBytes);
}

// The program state, by the C library's memcpy, which moves its few
// hundred bytes with the widest registers the processor has: a copy of a
// size known here is made inline, as a string instruction or narrow moves,
// and takes a batch two per cent longer. The size is read at run time so
// that the call stays a call.
void CopyState(shell::ProgramState& to, const shell::ProgramState& from) {
  static_assert(std::is_trivially_copyable_v<shell::ProgramState>);
  const volatile std::size_t size = sizeof(shell::ProgramState);
  std::memcpy(&to, &from, size);
}

void KeepOpenedForm(OpenedForm& kept, const CalcRun& r) {
  CopyState(kept.state, r.state);
  CopyFormRows(kept.rows.data(), r.machine.video.page.data() + kFormRowsOffset);
  kept.cursor = r.machine.video.cursor;
  kept.kept = true;
}

void RestoreOpenedForm(const OpenedForm& kept, CalcRun& r) {
  CopyState(r.state, kept.state);
  CopyFormRows(r.machine.video.page.data() + kFormRowsOffset, kept.rows.data());
  r.machine.video.cursor = kept.cursor;
}

// Opens the form as the menu would, on the initial values, and lets the
// typist work it; false when a fault ended it. The form is left open: the
// next calculation puts back the opened form of its own conversion.
bool RunForm(CalcRun& r) {
  CalcOutcome& c = r.calc;
  const int conversion = c.request.conversion;
  r.typist = {};
  r.typist.row = conversions::kFirstFieldRow;
  c.status.clear();
  OpenedForm* opened = r.opened.empty() ? nullptr : &r.opened[conversion];
  if (opened != nullptr && opened->kept) {
    RestoreOpenedForm(*opened, r);
  } else {
    r.state = {};
    r.state.Screen.machine = &r.machine;
    r.machine.resetScript({});
    r.fault = platform::RunGuarded(OpenForm, r);
    if (r.fault.code != 0) return false;
    if (opened != nullptr) KeepOpenedForm(*opened, r);
  }
  r.machine.resetScript({});
  r.fault = platform::RunGuarded(WorkForm, r);
  return r.fault.code == 0;
}

// --- One calculation, from request to report -----------------------------

// A limits text for a message: " 1.001 to  300" reads "1.001 to 300".
std::string OneBlankApart(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c != ' ' || (!out.empty() && out.back() != ' ')) out += c;
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::string Where(std::size_t lineNumber) {
  return lineNumber ? "line " + std::to_string(lineNumber) + ": " : std::string();
}

// Standard output takes what is ready; the first failure is kept, to be
// named once at the end.
void NoteWriteFailure(CalcRun& r, bool failed) {
  if (failed && r.writeError == 0) r.writeError = errno;
}

// Standard output first, so that a message stands after the results it
// follows.
void Say(CalcRun& r, std::size_t lineNumber, const std::string& message) {
  NoteWriteFailure(r, std::fflush(stdout) != 0);
  std::fprintf(stderr, "logarix: --calc: %s%s\n", Where(lineNumber).c_str(), message.c_str());
}

void Complain(CalcRun& r, std::size_t lineNumber, const std::string& message) {
  Say(r, lineNumber, message);
  r.anyFailed = true;
}

// The text without its commas, which is how the form reads it.
std::string WithoutCommas(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != ',') out += c;
  return out;
}

// The form takes a comma anywhere and drops it: a decimal comma gives
// another number, which is kept, as the form keeps it, but not quietly. A
// text of commas alone holds no number to read.
bool CommasMislead(std::string_view text) {
  return !CommasGroupThousands(text) && text.find_first_of("0123456789") != std::string::npos;
}

// Why the form beeped: a text that holds no number, or one beyond limits.
std::string RejectionOf(const conversions::CatalogueState& Catalogue, const CalcRequest& request,
                        const CalcEntry& entry) {
  const std::string limits =
      "the field takes " +
      OneBlankApart(conversions::LimitsText(Catalogue, request.conversion, entry.field + 1));
  if (entry.keys.empty()) return "the text is empty (" + limits + ")";
  if (entry.keys.find_first_not_of(' ') == std::string::npos)
    return "the text is blank (" + limits + ")";
  return limits;
}

void Flush(CalcRun& r) {
  if (r.writeError == 0)
    NoteWriteFailure(r, std::fwrite(r.out.data(), 1, r.out.size(), stdout) != r.out.size());
  r.out.clear();
}

void Spill(std::string&, void* run) {
  Flush(*static_cast<CalcRun*>(run));
}

std::string UnknownConversion(const CalcRequest& request) {
  return "unknown conversion " + host::Quoted(request.conversionText) +
         " (use 1-12 or the menu keys 1-9, A-C)";
}

void Calculate(CalcRun& r, std::size_t lineNumber) {
  CalcOutcome& c = r.calc;
  const bool json = r.line->json;
  if (c.request.conversion == 0) {
    const std::string message = UnknownConversion(c.request);
    Complain(r, lineNumber, message);
    if (json) AppendJsonError(r.out, lineNumber, message);
    return;
  }
  if (!RunForm(r)) return;
  if (json) {
    AppendJson(r.out, r.texts, r.state.Catalogue, c, kOutputRoom, Spill, &r);
  } else {
    if (r.anyPrinted) r.out += '\n';
    AppendPlain(r.out, r.texts, r.state.Catalogue, c);
    r.anyPrinted = true;
  }
  for (std::size_t i = 0; i < c.request.entries.size(); ++i) {
    const CalcEntry& entry = c.request.entries[i];
    if (c.status[i] == EntryStatus::Accepted && !CommasMislead(entry.keys)) continue;
    // An entry without a field number has no field to name.
    std::string what = "conversion " + std::to_string(c.request.conversion);
    if (entry.field >= 0) what += " field " + std::to_string(entry.field);
    what += ": " + host::Quoted(EntryText(entry)) + " ";
    if (c.status[i] == EntryStatus::Refused) {
      Complain(r, lineNumber, what + "refused: " + entry.refusal);
      continue;
    }
    if (CommasMislead(entry.keys))
      Say(r, lineNumber,
          what + "reads as " + WithoutCommas(entry.keys) + ": the comma separates thousands");
    if (c.status[i] == EntryStatus::Rejected)
      Complain(r, lineNumber,
               what + "rejected: " + RejectionOf(r.state.Catalogue, c.request, entry));
  }
}

// The request was read, and found well formed, before the run.
void RunOneShot(CalcRun& r) {
  Calculate(r, 0);
  Flush(r);
}

void RunBatch(CalcRun& r) {
  r.opened.resize(conversions::kConversionCount + 1);
  r.lines.descriptor = fileno(r.input);
  std::size_t lineNumber = 0;
  std::string_view text;
  while (r.fault.code == 0 && NextLine(r.lines, text)) {
    ++lineNumber;
    if (!ReadCalcLine(text, r.calc.request)) continue;
    if (!r.calc.request.error.empty()) {
      Complain(r, lineNumber, r.calc.request.error);
      if (r.line->json) AppendJsonError(r.out, lineNumber, r.calc.request.error);
    } else {
      Calculate(r, lineNumber);
    }
    if (r.out.size() > kOutputRoom) Flush(r);
    if (r.writeError != 0) return;  // the rest could not be written either
  }
  if (r.lines.error != 0) {
    Complain(r, 0, std::string("cannot read standard input: ") + std::strerror(r.lines.error));
  }
  Flush(r);
}

void RunCalculations(CalcRun& r) {
  if (r.line->conversion == "-") {
    RunBatch(r);
  } else {
    RunOneShot(r);
  }
}

}  // namespace

int RunCalc(const CommandLine& line, platform::StandInRule standIns, std::FILE* input) {
  CalcRun calcRun;
  calcRun.line = &line;
  calcRun.input = input;
  calcRun.machine.refill = TypeNextEntry;
  calcRun.machine.refillContext = &calcRun;
  calcRun.state.Screen.machine = &calcRun.machine;
  calcRun.machine.enterTextMode();
  shell::LoadProgramGlyphs(calcRun.state.Screen);
  PrepareTexts(calcRun.texts, calcRun.machine.video, standIns);

  if (line.conversion != "-") {
    // A malformed one-shot request, an unknown conversion too, is a
    // malformed command line.
    std::vector<std::string_view> words{line.conversion};
    for (const std::string& word : line.positional) words.push_back(word);
    ReadCalcWords(words, calcRun.calc.request);
    std::string error = calcRun.calc.request.error;
    if (error.empty() && calcRun.calc.request.conversion == 0)
      error = UnknownConversion(calcRun.calc.request);
    if (!error.empty()) {
      std::fprintf(stderr, "logarix: --calc: %s\n", error.c_str());
      return 2;
    }
  }
  // The traps stay on for the whole batch: turning them on and off around
  // every form's guarded run would cost more than the form.
  x87::EnableFloatTraps();
  RunCalculations(calcRun);
  x87::DisableFloatTraps();
  const bool written = FinishStandardOutput("--calc", "the results", calcRun.writeError);
  if (calcRun.fault.code != 0) {
    std::fprintf(stderr, "logarix: --calc: the calculation ended with fault %u\n",
                 static_cast<unsigned>(calcRun.fault.code));
    return calcRun.fault.code;
  }
  return calcRun.anyFailed || !written ? 1 : 0;
}

}  // namespace logarix::cli
