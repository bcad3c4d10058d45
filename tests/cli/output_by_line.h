#pragma once
// What --calc - printed for each line of its input: the lines are run with
// a marker line after each (a conversion 0, whose messages name its line),
// so that the JSON objects, the plain results and the messages of every
// input line can be told apart. Line numbers in the texts are put as "#",
// so that a line reads the same wherever it stands.

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "support/process.h"

namespace logarix::cli {

struct LineOutput {
  std::string json;   // its JSON object, if it asked for anything
  std::string plain;  // its result as people read it, without the blank line before
  std::string err;    // its messages
  friend bool operator==(const LineOutput&, const LineOutput&) = default;
};

// The lines of a text, the last one with or without its newline.
inline std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines.emplace_back(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  return lines;
}

// The program run once, not through a shell: its status and what it
// printed on each stream. Arguments are given as they stand.
inline testing::ProcessResult Spawn(const std::vector<std::string>& arguments,
                                    const std::string& input) {
  const char* binary = std::getenv("LOGARIX_BINARY");
  EXPECT_NE(binary, nullptr) << "LOGARIX_BINARY names the program under test";
  if (binary == nullptr) return {};
  return testing::SpawnProgram(binary, arguments, input);
}

// "line 12: " and "{"line": 12, " with "#" for the number.
inline std::string WithoutLineNumber(const std::string& text, std::string_view before,
                                     std::string_view after) {
  if (text.compare(0, before.size(), before) != 0) return text;
  std::size_t end = before.size();
  while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
  if (end == before.size() || text.compare(end, after.size(), after) != 0) return text;
  return std::string(before) + "#" + text.substr(end);
}

constexpr std::string_view kJsonLine = "{\"line\": ";
constexpr std::string_view kMessageLine = "logarix: --calc: line ";

// Splits what one run of the lines printed: the JSON objects and messages
// before each marker, and the plain results in the order of the JSON
// objects that are results. False when the markers are not all found.
inline bool SplitByMarker(std::size_t lineCount, const std::string& json, const std::string& plain,
                          const std::string& err, std::vector<LineOutput>& outputs) {
  outputs.assign(lineCount, {});
  auto marker = [](std::size_t line, std::string_view prefix, std::string_view after) {
    return std::string(prefix) + std::to_string(2 * line + 2) + std::string(after);
  };
  std::vector<std::size_t> resultsOf;  // by plain result, the input line
  std::size_t line = 0;
  for (const std::string& object : SplitLines(json)) {
    if (line == lineCount) return false;
    if (object.rfind(marker(line, kJsonLine, ","), 0) == 0) {
      ++line;
      continue;
    }
    if (object.rfind(kJsonLine, 0) != 0) resultsOf.push_back(line);
    outputs[line].json += WithoutLineNumber(object, kJsonLine, ",") + "\n";
  }
  if (line != lineCount) return false;
  line = 0;
  for (const std::string& message : SplitLines(err)) {
    if (line == lineCount) return false;
    if (message.rfind(marker(line, kMessageLine, ":"), 0) == 0) {
      ++line;
      continue;
    }
    outputs[line].err += WithoutLineNumber(message, kMessageLine, ":") + "\n";
  }
  if (line != lineCount) return false;
  // Each result starts with its title, "(3) Power <> dBm or dBW".
  std::size_t result = 0;
  for (const std::string& row : SplitLines(plain)) {
    if (row.empty()) continue;
    if (row[0] == '(') ++result;
    if (result == 0 || result > resultsOf.size()) return false;
    outputs[resultsOf[result - 1]].plain += row + "\n";
  }
  return result == resultsOf.size();
}

// The lines through one batch, plain and as JSON, each followed by the
// marker; empty when what it printed cannot be told apart.
inline std::vector<LineOutput> OutputByLine(const std::vector<std::string>& lines) {
  std::string input;
  for (const std::string& line : lines) input += line + "\n0\n";
  const testing::ProcessResult plain = Spawn({"--calc", "-"}, input);
  const testing::ProcessResult json = Spawn({"--calc", "-", "--json"}, input);
  std::vector<LineOutput> outputs;
  if (!SplitByMarker(lines.size(), json.out, plain.out, plain.err, outputs)) return {};
  return outputs;
}

// One line in a process of its own, plain and as JSON.
inline LineOutput OutputOfOneLine(const std::string& line) {
  const testing::ProcessResult plain = Spawn({"--calc", "-"}, line + "\n");
  const testing::ProcessResult json = Spawn({"--calc", "-", "--json"}, line + "\n");
  LineOutput output;
  for (const std::string& object : SplitLines(json.out))
    output.json += WithoutLineNumber(object, kJsonLine, ",") + "\n";
  for (const std::string& message : SplitLines(plain.err))
    output.err += WithoutLineNumber(message, kMessageLine, ":") + "\n";
  for (const std::string& row : SplitLines(plain.out))
    if (!row.empty()) output.plain += row + "\n";
  return output;
}

// The three texts as one, for a check or a message.
inline std::string Joined(const LineOutput& output) {
  return output.json + "--\n" + output.plain + "--\n" + output.err;
}

}  // namespace logarix::cli
