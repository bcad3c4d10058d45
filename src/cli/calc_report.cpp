#include "cli/calc_report.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "cli/shortest_text.h"
#include "host/json.h"
#include "platform/cp437.h"
#include "screen/glyph_stand_ins.h"

namespace logarix::cli {
namespace {

using conversions::kFirstFieldRow;
using conversions::kLastFieldRow;
using conversions::kValueCells;
using host::AppendJsonString;
using namespace std::string_view_literals;

// The widths of the limits and shown columns of a plain report, in
// characters.
constexpr std::size_t kLimitsWidth = 13;
constexpr std::size_t kShownWidth = 22;

constexpr std::uint64_t kEveryByte = 0x0101010101010101;

std::uint64_t Word(const char* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

// A shown field is mostly the blanks after its value: those go eight at a
// time.
std::string_view Trim(std::string_view text) {
  std::size_t first = 0, end = text.size();
  while (first < end && text[first] == ' ') ++first;
  while (end - first >= 8 && Word(text.data() + end - 8) == kEveryByte * ' ') end -= 8;
  while (end > first && text[end - 1] == ' ') --end;
  return text.substr(first, end - first);
}

bool IsPlainAscii(std::uint8_t code) {
  return code >= 0x20 && code < 0x7F;
}

// Whether eight bytes are all plain ASCII: none has its top bit set, none
// is below 20h (subtracting 20h from each sets the top bit of one that
// is), and none is 7Fh (one more turns it to 80h).
bool ArePlainAscii(std::uint64_t word) {
  constexpr std::uint64_t kTopBits = kEveryByte * 0x80;
  const std::uint64_t below = (word - kEveryByte * 0x20) & ~word;
  const std::uint64_t deletes = ((word & ~kTopBits) + kEveryByte) & ~word;
  return ((word | below | deletes) & kTopBits) == 0;
}

// A code as shown, made when first shown: a single calculation shows few.
const ShownCode& CodeShown(ReportTexts& texts, std::uint8_t code) {
  ShownCode& shown = texts.codes[code];
  if (!shown.made) {
    std::string utf8;
    platform::AppendUtf8(
        utf8, platform::ShownCharacter(*texts.video, code, screen::kNoCell, texts.standIns));
    shown.size = static_cast<std::uint8_t>(utf8.copy(shown.bytes.data(), shown.bytes.size()));
    shown.made = true;
  }
  return shown;
}

// Code page 437 text as shown, in UTF-8: one character per code.
void AppendShown(std::string& out, ReportTexts& texts, std::string_view cp437) {
  std::size_t plain = 0;  // start of the run of plain ASCII not yet appended
  for (std::size_t i = 0; i < cp437.size(); ++i) {
    while (i + 8 <= cp437.size() && ArePlainAscii(Word(cp437.data() + i))) i += 8;
    if (i == cp437.size()) break;
    const auto code = static_cast<std::uint8_t>(cp437[i]);
    if (IsPlainAscii(code)) continue;
    out.append(cp437.data() + plain, i - plain);
    const ShownCode& shown = CodeShown(texts, code);
    out.append(shown.bytes.data(), shown.size);
    plain = i + 1;
  }
  out.append(cp437.data() + plain, cp437.size() - plain);
}

// The same, padded with blanks to `width` characters.
void AppendShownPadded(std::string& out, ReportTexts& texts, std::string_view cp437,
                       std::size_t width) {
  AppendShown(out, texts, cp437);
  if (cp437.size() < width) out.append(width - cp437.size(), ' ');
}

void AppendShownJson(std::string& out, ReportTexts& texts, std::string_view cp437) {
  // Room for the longest text, every code four bytes long.
  char utf8[4 * kValueCells];
  std::size_t size = 0;
  for (char c : cp437) {
    const auto code = static_cast<std::uint8_t>(c);
    if (IsPlainAscii(code)) {
      utf8[size++] = c;
    } else {
      const ShownCode& shown = CodeShown(texts, code);
      for (std::uint8_t i = 0; i < shown.size; ++i) utf8[size++] = shown.bytes[i];
    }
  }
  AppendJsonString(out, std::string_view(utf8, size));
}

std::string Shown(ReportTexts& texts, std::string_view cp437) {
  std::string out;
  AppendShown(out, texts, cp437);
  return out;
}

std::string ShownJson(ReportTexts& texts, std::string_view cp437) {
  std::string out;
  AppendJsonString(out, Shown(texts, cp437));
  return out;
}

// A form row's value cells as the form showed them at the end.
std::string_view ShownCells(const CalcOutcome& c, int row) {
  return Trim(std::string_view(c.shown[row - 1].data(), kValueCells));
}

// A form row's value cells as shown, trimmed and padded to the shown
// column's width. Cells all plain ASCII, the usual case, go in one append:
// from the first non-blank on, followed by blanks, as long as the column
// or the text if that is longer.
void AppendShownCellsPadded(std::string& out, ReportTexts& texts, const CalcOutcome& c, int row) {
  const char* cells = c.shown[row - 1].data();
  static_assert(kValueCells == 24 && kShownWidth == 22);
  if (!ArePlainAscii(Word(cells)) || !ArePlainAscii(Word(cells + 8)) ||
      !ArePlainAscii(Word(cells + 16))) {
    AppendShownPadded(out, texts, ShownCells(c, row), kShownWidth);
    return;
  }
  std::size_t first = 0;
  while (first < kValueCells && cells[first] == ' ') ++first;
  std::size_t length = kShownWidth;
  for (std::size_t end = kValueCells; end > first + kShownWidth; --end) {
    if (cells[end - 1] != ' ') {
      length = end - first;
      break;
    }
  }
  char padded[kValueCells + kShownWidth];
  std::memcpy(padded, cells, kValueCells);
  std::memset(padded + kValueCells, ' ', kShownWidth);
  out.append(padded + first, length);
}

void AppendNumber(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out += std::isnan(value) ? "nan" : (value > 0 ? "inf" : "-inf");
    return;
  }
  // By length: an append of a range of pointers is a general replace.
  char text[kShortestTextSize];
  out.append(text, static_cast<std::size_t>(WriteShortest(text, value) - text));
}

// A plain row's end: two blanks, the value and the line's end, made in
// place and appended at once.
void AppendNumberAndLineEnd(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out += "  "sv;
    AppendNumber(out, value);
    out += '\n';
    return;
  }
  char text[2 + kShortestTextSize + 1] = {' ', ' '};
  char* end = WriteShortest(text + 2, value);
  *end++ = '\n';
  out.append(text, static_cast<std::size_t>(end - text));
}

// A JSON field's end: its value, null for one not finite, and the brace,
// made in place and appended at once.
void AppendJsonValueAndEnd(std::string& out, double value) {
  constexpr std::string_view kKey = ", \"value\": ";
  char text[kKey.size() + kShortestTextSize + 1];
  std::memcpy(text, kKey.data(), kKey.size());
  char* end = text + kKey.size();
  if (std::isfinite(value)) {
    end = WriteShortest(end, value);
  } else {
    std::memcpy(end, "null", 4);
    end += 4;
  }
  *end++ = '}';
  out.append(text, static_cast<std::size_t>(end - text));
}

std::string_view Title(int conversion) {
  const std::string_view line =
      conversions::MenuLine(conversion <= 6 ? conversion : conversion - 6);
  return Trim(conversion <= 6 ? line.substr(0, 34) : line.substr(34));
}

std::string_view StatusName(EntryStatus status) {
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

// Only the parts of the report in use, plain or JSON, are made: the antenna
// conversions rewrite their limits with every value, and so remake their
// parts on most lines.
void MakeFieldParts(FieldParts& parts, ReportTexts& texts, std::string_view limits, int n, int row,
                    bool json) {
  const bool editable = !Trim(limits).empty();
  const std::string_view label = conversions::Label(n, row);
  const char field = static_cast<char>('0' + row - 1);
  if (!parts.made || parts.limits.view() != limits) {
    parts.limits.assign(limits);
    parts.plainMade = parts.jsonMade = false;
  }
  parts.made = true;

  if (!json) {
    parts.plain = "  ";
    parts.plain += field;
    parts.plain += "  ";
    AppendShown(parts.plain, texts, label);
    parts.plain += "  ";
    AppendShownPadded(parts.plain, texts, editable ? limits : "(result)", kLimitsWidth);
    parts.plain += "  ";
    parts.plainMade = true;
    return;
  }
  parts.json = row > kFirstFieldRow ? ", " : "";
  parts.json += "{\"field\": ";
  parts.json += field;
  parts.json += ", \"label\": " + ShownJson(texts, label);
  parts.json += editable ? ", \"editable\": true" : ", \"editable\": false";
  parts.json += ", \"limits\": " + ShownJson(texts, Trim(limits));
  parts.json += ", \"shown\": ";
  parts.jsonMade = true;
}

void MakeConversionParts(ConversionParts& parts, ReportTexts& texts, int n) {
  parts.plainTitle = Shown(texts, Title(n)) + '\n';
  parts.jsonHead = "{\"conversion\": " + std::to_string(n) +
                   ", \"title\": " + ShownJson(texts, Title(n)) + ", \"fields\": [";
  const conversions::FormCaption caption = conversions::Caption(n);
  if (caption.row == 5) {
    parts.plainExtra = "     " + Shown(texts, Trim(caption.text)) + ": ";
    parts.jsonExtra =
        "], \"extra\": {\"caption\": " + ShownJson(texts, Trim(caption.text)) + ", \"shown\": ";
  } else {
    parts.jsonExtra = "], \"extra\": null";
  }
  parts.made = true;
}

// The parts of conversion n, those of a field made again where its limits
// text is no longer the one they were made from.
const ConversionParts& PartsOf(ReportTexts& texts, const conversions::CatalogueState& Catalogue,
                               int n, bool json) {
  ConversionParts& parts = texts.conversions[n];
  if (!parts.made) MakeConversionParts(parts, texts, n);
  for (int row = kFirstFieldRow; row <= kLastFieldRow; ++row) {
    FieldParts& field = parts.fields[row];
    const std::string_view limits = conversions::LimitsText(Catalogue, n, row);
    if (!(json ? field.jsonMade : field.plainMade) || field.limits.view() != limits)
      MakeFieldParts(field, texts, limits, n, row, json);
  }
  return parts;
}

}  // namespace

void PrepareTexts(ReportTexts& texts, const platform::VideoState& video,
                  platform::StandInRule standIns) {
  texts.video = &video;
  texts.standIns = standIns;
  texts.codes = {};
  for (ConversionParts& parts : texts.conversions) parts = {};
}

void AppendPlain(std::string& out, ReportTexts& texts, const conversions::CatalogueState& Catalogue,
                 const CalcOutcome& c) {
  const int n = c.request.conversion;
  const ConversionParts& parts = PartsOf(texts, Catalogue, n, false);
  out += parts.plainTitle;
  for (int row = kFirstFieldRow; row <= kLastFieldRow; ++row) {
    out += parts.fields[row].plain;
    AppendShownCellsPadded(out, texts, c, row);
    AppendNumberAndLineEnd(out, conversions::FieldValue(Catalogue, n, row));
  }
  if (!parts.plainExtra.empty()) {
    out += parts.plainExtra;
    AppendShown(out, texts, ShownCells(c, 5));
    out += '\n';
  }
}

void AppendJson(std::string& out, ReportTexts& texts, const conversions::CatalogueState& Catalogue,
                const CalcOutcome& c, std::size_t room,
                void (*spill)(std::string& out, void* context), void* context) {
  const int n = c.request.conversion;
  const ConversionParts& parts = PartsOf(texts, Catalogue, n, true);
  out += parts.jsonHead;
  for (int row = kFirstFieldRow; row <= kLastFieldRow; ++row) {
    out += parts.fields[row].json;
    AppendShownJson(out, texts, ShownCells(c, row));
    AppendJsonValueAndEnd(out, conversions::FieldValue(Catalogue, n, row));
  }
  out += parts.jsonExtra;
  if (conversions::Caption(n).row == 5) {
    AppendShownJson(out, texts, ShownCells(c, 5));
    out += '}';
  }
  out += ", \"entries\": ["sv;
  bool ok = true;
  for (std::size_t i = 0; i < c.request.entries.size(); ++i) {
    const CalcEntry& entry = c.request.entries[i];
    if (i) out += ", "sv;
    out += "{\"field\": "sv;
    char field[16];
    auto [end, ec] = std::to_chars(field, field + sizeof field, entry.field);
    out.append(field, static_cast<std::size_t>(end - field));
    out += ", \"text\": "sv;
    AppendJsonString(out, EntryText(entry), room, spill, context);
    out += ", \"status\": \""sv;
    out += StatusName(c.status[i]);
    out += "\"}"sv;
    ok = ok && c.status[i] == EntryStatus::Accepted;
  }
  out += ok ? "], \"ok\": true}\n"sv : "], \"ok\": false}\n"sv;
}

void AppendJsonError(std::string& out, std::size_t lineNumber, std::string_view message) {
  out += "{";
  if (lineNumber) out += "\"line\": " + std::to_string(lineNumber) + ", ";
  out += "\"ok\": false, \"error\": ";
  AppendJsonString(out, message);
  out += "}\n";
}

}  // namespace logarix::cli
