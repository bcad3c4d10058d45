#pragma once
// The results of calculations as people read them and as JSON.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "cli/calc_request.h"
#include "conversions/catalogue.h"
#include "conversions/form_state.h"
#include "platform/cp437.h"
#include "platform/machine.h"

namespace logarix::cli {

enum class EntryStatus { Accepted, Rejected, Refused };

// What one calculation leaves to report.
struct CalcOutcome {
  CalcRequest request;
  std::vector<EntryStatus> status;  // per entry
  // What the form showed once the last entry was done: rows 2..4 and row 5.
  std::array<std::array<char, conversions::kValueCells>, 5> shown{};
};

// Titles and labels in UTF-8, by conversion and row, made once for a run.
struct ReportTexts {
  const platform::VideoState* video = nullptr;  // shows the program's own glyphs
  platform::StandInRule standIns = nullptr;     // how it shows them as text
  std::array<std::string, conversions::kConversionCount + 1> titles;
  std::array<std::array<std::string, 5>, conversions::kConversionCount + 1> labels;
};

// The video state must hold the program's glyphs; they are shown by the
// stand-ins given.
ReportTexts PrepareTexts(const platform::VideoState& video, platform::StandInRule standIns);

// The title, a line per field and the extra result.
void AppendPlain(std::string& out, const ReportTexts& texts, const CalcOutcome& c);

// One JSON object on one line.
void AppendJson(std::string& out, const ReportTexts& texts, const CalcOutcome& c);

// A request that could not be calculated, as a JSON object; line 0 is the
// command line.
void AppendJsonError(std::string& out, std::size_t lineNumber, std::string_view message);

}  // namespace logarix::cli
