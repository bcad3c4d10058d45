#pragma once
// What one calculation asks for, read from the command line or a line of
// input, and checked against what the form would accept.

#include <string>
#include <string_view>
#include <vector>

namespace logarix::cli {

// The texts of a request are views of the words or the line it was read
// from, valid as long as those are: a long line is not copied.
struct CalcEntry {
  int field = 0;           // 1..3 as asked for; -1 when no digit was given
  std::string_view given;  // the text as given
  std::string keys;        // the keys that type it, µ as u; none for a text too long to fit
  std::string refusal;     // why the form would not take it; empty when it would
};

struct CalcRequest {
  int conversion = 0;               // 1..12, 0 when unknown
  std::string_view conversionText;  // as given, when it is no conversion
  std::vector<CalcEntry> entries;
  std::string error;  // a malformed request, said in full
};

// The text of an entry as the reports name it: the keys typed, or as given
// where it is too long to have any.
std::string_view EntryText(const CalcEntry& entry);

// N given as 1-12 or as its menu key 1-9, A-C (either case); 0 otherwise.
int ConversionNumber(std::string_view text);

// Whether the commas of a text group thousands: each is followed by
// exactly three digits and then by a comma, the point, the exponent or the
// end of the number, and none stands after the point or in the exponent.
// The form takes commas anywhere and drops them, so that "5,5" reads as 55.
bool CommasGroupThousands(std::string_view text);

// From the words after --calc: N then FIELD=TEXT words.
void ReadCalcWords(const std::vector<std::string_view>& words, CalcRequest& request);

// From one input line, its bytes as they came: N FIELD=TEXT ..., where TEXT
// may be quoted with ' or ". False for a line that asks for nothing (blank,
// or a comment from #).
bool ReadCalcLine(std::string_view line, CalcRequest& request);

}  // namespace logarix::cli
