#pragma once
// The results of calculations as people read them and as JSON.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cli/calc_request.h"
#include "conversions/catalogue.h"
#include "conversions/form_state.h"
#include "platform/cp437.h"
#include "platform/machine.h"
#include "screen/short_text.h"

namespace logarix::cli {

enum class EntryStatus { Accepted, Rejected, Refused };

// What one calculation leaves to report.
struct CalcOutcome {
  CalcRequest request;
  std::vector<EntryStatus> status;  // per entry
  // What the form showed once the last entry was done: rows 2..4 and row 5.
  std::array<std::array<char, conversions::kValueCells>, 5> shown{};
};

// A code page 437 code as the program shows it, in UTF-8.
struct ShownCode {
  bool made = false;
  std::array<char, 4> bytes{};
  std::uint8_t size = 0;
};

// What a field's lines hold besides its shown text and value, made from the
// limits text it had then (the antenna conversions rewrite theirs).
struct FieldParts {
  bool made = false;  // limits holds the text the parts are made from
  bool plainMade = false;
  bool jsonMade = false;
  screen::ShortText<13> limits;
  std::string plain;  // "  1  label  limits  "
  std::string json;   // {"field": 1, ... "limits": "...", "shown":
};

// What a conversion's report holds besides the shown texts, the values and
// the entries, made at its first report.
struct ConversionParts {
  bool made = false;
  std::string plainTitle;            // the title line
  std::string jsonHead;              // up to the first field
  std::array<FieldParts, 5> fields;  // by form row 2..4
  std::string plainExtra;            // "     caption: ", or empty
  std::string jsonExtra;  // from the end of the fields to the extra's shown text, or to null
};

// The fixed parts of the reports of a run.
struct ReportTexts {
  const platform::VideoState* video = nullptr;  // holding the program's glyphs
  platform::StandInRule standIns = nullptr;     // which show them
  std::array<ShownCode, 256> codes;             // as the stand-ins show the program's own glyphs
  std::array<ConversionParts, conversions::kConversionCount + 1> conversions;
};

// The video state must hold the program's glyphs for as long as the texts
// are used; they are shown by the stand-ins given.
void PrepareTexts(ReportTexts& texts, const platform::VideoState& video,
                  platform::StandInRule standIns);

// The title, a line per field and the extra result, the values and limits
// as the calculation left them in the catalogue.
void AppendPlain(std::string& out, ReportTexts& texts, const conversions::CatalogueState& Catalogue,
                 const CalcOutcome& c);

// One JSON object on one line. An entry's text is echoed whole, however
// long: where out would grow past room, spill(out, context) takes what it
// holds.
void AppendJson(std::string& out, ReportTexts& texts, const conversions::CatalogueState& Catalogue,
                const CalcOutcome& c, std::size_t room,
                void (*spill)(std::string& out, void* context), void* context);

// A request that could not be calculated, as a JSON object; line 0 is the
// command line.
void AppendJsonError(std::string& out, std::size_t lineNumber, std::string_view message);

}  // namespace logarix::cli
