// What --calc reads: any bytes as a line of --calc -, and the same bytes cut
// at their NULs as the words of a command line (the program's name first).
// A request is read or refused with a message that a terminal shows as it
// stands; what goes into JSON is UTF-8; what the form is given to type is
// printable ASCII, whatever bytes came (a raw E6h would be its µ).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cli/calc_request.h"
#include "cli/command_line.h"
#include "fuzz_support.h"
#include "host/json.h"

namespace logarix::fuzz {
namespace {

void CheckRequest(const cli::CalcRequest& request) {
  Require(IsMessageText(request.error), "a refused request shows no raw input byte");
  Require(request.conversion >= 0 && request.conversion <= 12, "a conversion or none");
  std::string json;
  host::AppendJsonString(json, request.conversionText);
  Require(IsUtf8(json), "the conversion's text is UTF-8 in JSON");
  for (const cli::CalcEntry& entry : request.entries) {
    Require(IsMessageText(entry.refusal), "a refused entry shows no raw input byte");
    // Entries of an unknown conversion are not judged: it is refused whole.
    if (request.conversion != 0 && entry.refusal.empty()) {
      Require(entry.field >= 1 && entry.field <= 3, "a field 1 to 3");
      Require(IsPrintableAscii(entry.keys), "only printable ASCII is typed into the form");
    }
    json.clear();
    host::AppendJsonString(json, cli::EntryText(entry));
    Require(IsUtf8(json), "an entry's text is UTF-8 in JSON");
  }
}

}  // namespace
}  // namespace logarix::fuzz

using namespace logarix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  cli::CalcRequest request;
  if (cli::ReadCalcLine(bytes, request)) fuzz::CheckRequest(request);

  std::vector<std::string> words = {"logarix"};
  for (std::size_t start = 0; start <= size;) {
    const std::size_t nul = std::min(bytes.find('\0', start), size);
    words.emplace_back(bytes.substr(start, nul - start));
    start = nul + 1;
  }
  std::vector<const char*> argv;
  for (const std::string& word : words) argv.push_back(word.c_str());
  const cli::CommandLine line = cli::ParseCommandLine(static_cast<int>(argv.size()), argv.data());
  fuzz::Require(fuzz::IsMessageText(line.error), "a bad command line shows no raw input byte");
  if (line.error.empty() && line.mode == cli::Mode::Calc && line.conversion != "-") {
    std::vector<std::string_view> calcWords{line.conversion};
    for (const std::string& word : line.positional) calcWords.push_back(word);
    cli::ReadCalcWords(calcWords, request);
    fuzz::CheckRequest(request);
  }
  return 0;
}
