#include "platform/dump.h"

#include "host/json.h"
#include "platform/cp437.h"

namespace logarix::platform {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

bool IsText(std::uint8_t code) {
  return code != ' ' && code != 0;
}

std::string RowText(const VideoState& video, int row, StandInRule standIns) {
  std::string line;
  for (int column = 0; column < kScreenColumns; ++column)
    AppendUtf8(line, ShownCharacter(video, video.page[CellOffset(column, row)],
                                    CellIndex(column, row), standIns));
  return line;
}

void AppendRowBytes(std::string& out, const VideoState& video, int row, int byteOffset) {
  out += '"';
  for (int column = 0; column < kScreenColumns; ++column) {
    const std::uint8_t b = video.page[2 * (row * kScreenColumns + column) + byteOffset];
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  out += '"';
}

template <typename Each>
void AppendRows(std::string& out, const char* key, Each each) {
  out += '"';
  out += key;
  out += "\": [";
  for (int row = 0; row < kScreenRows; ++row) {
    if (row) out += ", ";
    each(row);
  }
  out += "]";
}

}  // namespace

std::string PageMessage(const VideoState& video, StandInRule standIns) {
  std::string text;
  for (int row = 0; row < kScreenRows; ++row) {
    int first = -1, last = -1;
    for (int column = 0; column < kScreenColumns; ++column) {
      if (IsText(video.page[CellOffset(column, row)])) {
        if (first < 0) first = column;
        last = column;
      }
    }
    if (first < 0) continue;
    for (int column = first; column <= last; ++column)
      AppendUtf8(text, ShownCharacter(video, video.page[CellOffset(column, row)],
                                      CellIndex(column, row), standIns));
    text += '\n';
  }
  return text;
}

bool RowHoldsText(const VideoState& video, int row) {
  for (int column = 0; column < kScreenColumns; ++column)
    if (IsText(video.page[CellOffset(column, row)])) return true;
  return false;
}

std::string DumpText(const VideoState& video, StandInRule standIns) {
  std::string out;
  for (int row = 0; row < kScreenRows; ++row) {
    out += RowText(video, row, standIns);
    out += '\n';
  }
  return out;
}

std::string DumpJson(const VideoState& video, unsigned beeps, StandInRule standIns) {
  std::string out = "{";
  AppendRows(out, "text",
             [&](int row) { host::AppendJsonString(out, RowText(video, row, standIns)); });
  out += ",\n ";
  AppendRows(out, "chars", [&](int row) { AppendRowBytes(out, video, row, 0); });
  out += ",\n ";
  AppendRows(out, "attrs", [&](int row) { AppendRowBytes(out, video, row, 1); });
  out += ",\n \"cursor\": {\"column\": " + std::to_string(video.cursor.column + 1) +
         ", \"row\": " + std::to_string(video.cursor.row + 1) +
         ", \"start\": " + std::to_string(video.cursor.startLine) +
         ", \"end\": " + std::to_string(video.cursor.endLine) + "},\n \"palette\": [";
  for (int i = 0; i < 16; ++i) {
    if (i) out += ", ";
    out += std::to_string(video.palette[i]);
  }
  out += "], \"border\": " + std::to_string(video.border) +
         ", \"beeps\": " + std::to_string(beeps) + "}\n";
  return out;
}

}  // namespace logarix::platform
