#include "cli/calc_report.h"

#include <cmath>

#include "cli/shortest_number.h"
#include "platform/cp437.h"
#include "platform/json.h"
#include "screen/glyph_stand_ins.h"

namespace logarix::cli {
namespace {

using conversions::kValueCells;
using platform::AppendJsonString;

std::string_view Trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

void AppendShown(std::string& out, const ReportTexts& texts, std::string_view cp437) {
  std::size_t plain = 0;  // start of the run of plain ASCII not yet appended
  for (std::size_t i = 0; i < cp437.size(); ++i) {
    const auto code = static_cast<std::uint8_t>(cp437[i]);
    if (code >= 0x20 && code < 0x7F) continue;
    out.append(cp437.data() + plain, i - plain);
    platform::AppendUtf8(
        out, platform::ShownCharacter(*texts.video, code, screen::kNoCell, texts.standIns));
    plain = i + 1;
  }
  out.append(cp437.data() + plain, cp437.size() - plain);
}

std::string Utf8(const ReportTexts& texts, std::string_view cp437) {
  std::string out;
  AppendShown(out, texts, cp437);
  return out;
}

// A form row's value cells as the form showed them at the end.
std::string_view Shown(const CalcOutcome& c, int row) {
  return Trim(std::string_view(c.shown[row - 1].data(), kValueCells));
}

void AppendNumber(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out += std::isnan(value) ? "nan" : (value > 0 ? "inf" : "-inf");
    return;
  }
  AppendShortest(out, value);
}

std::string Title(const ReportTexts& texts, int conversion) {
  const std::string_view line =
      conversions::MenuLine(conversion <= 6 ? conversion : conversion - 6);
  return Utf8(texts, Trim(conversion <= 6 ? line.substr(0, 34) : line.substr(34)));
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

}  // namespace

ReportTexts PrepareTexts(const platform::VideoState& video, platform::StandInRule standIns) {
  ReportTexts texts;
  texts.video = &video;
  texts.standIns = standIns;
  for (int n = 1; n <= conversions::kConversionCount; ++n) {
    texts.titles[n] = Title(texts, n);
    for (int row = conversions::kFirstFieldRow; row <= conversions::kLastFieldRow; ++row)
      texts.labels[n][row] = Utf8(texts, conversions::Label(n, row));
  }
  return texts;
}

void AppendPlain(std::string& out, const ReportTexts& texts, const CalcOutcome& c) {
  const int n = c.request.conversion;
  out += texts.titles[n];
  out += '\n';
  for (int row = conversions::kFirstFieldRow; row <= conversions::kLastFieldRow; ++row) {
    out += "  ";
    out += static_cast<char>('0' + row - 1);
    out += "  ";
    out += texts.labels[n][row];
    out += "  ";
    std::size_t at = out.size();
    AppendShown(out, texts, IsEditable(n, row) ? conversions::LimitsText(n, row) : "(result)");
    Pad(out, at, 13);
    out += "  ";
    at = out.size();
    AppendShown(out, texts, Shown(c, row));
    Pad(out, at, 22);
    out += "  ";
    AppendNumber(out, conversions::FieldValue(n, row));
    out += '\n';
  }
  const conversions::FormCaption caption = conversions::Caption(n);
  if (caption.row == 5) {
    out += "     ";
    AppendShown(out, texts, Trim(caption.text));
    out += ": ";
    AppendShown(out, texts, Shown(c, 5));
    out += '\n';
  }
}

void AppendJson(std::string& out, const ReportTexts& texts, const CalcOutcome& c) {
  const int n = c.request.conversion;
  out += "{\"conversion\": " + std::to_string(n) + ", \"title\": ";
  AppendJsonString(out, texts.titles[n]);
  out += ", \"fields\": [";
  for (int row = conversions::kFirstFieldRow; row <= conversions::kLastFieldRow; ++row) {
    if (row > conversions::kFirstFieldRow) out += ", ";
    out += "{\"field\": " + std::to_string(row - 1) + ", \"label\": ";
    AppendJsonString(out, texts.labels[n][row]);
    out += ", \"editable\": ";
    out += IsEditable(n, row) ? "true" : "false";
    out += ", \"limits\": ";
    AppendJsonString(out, Utf8(texts, Trim(conversions::LimitsText(n, row))));
    out += ", \"shown\": ";
    AppendJsonString(out, Utf8(texts, Shown(c, row)));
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
    AppendJsonString(out, Utf8(texts, Trim(caption.text)));
    out += ", \"shown\": ";
    AppendJsonString(out, Utf8(texts, Shown(c, 5)));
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

void AppendJsonError(std::string& out, std::size_t lineNumber, std::string_view message) {
  out += "{";
  if (lineNumber) out += "\"line\": " + std::to_string(lineNumber) + ", ";
  out += "\"ok\": false, \"error\": ";
  AppendJsonString(out, message);
  out += "}\n";
}

}  // namespace logarix::cli
