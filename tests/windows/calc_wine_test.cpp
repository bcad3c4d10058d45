// The command line of the Windows build under Wine prints the bytes the
// Linux build prints: the batch over a large mixed input, plain and JSON,
// the README's examples, arguments beyond ASCII, --help and --version.
// Both compute in the x87's 80-bit format with its traps; so must their
// numbers agree to the last digit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "support/process.h"
#include "windows/wine.h"

namespace logarix::windows {
namespace {

using testing::ProcessResult;
using testing::RunLogarix;
using testing::RunProgram;

class CalcUnderWine : public ::testing::Test {
 protected:
  void SetUp() override { LOGARIX_NEEDS_WINE(); }
};

void ExpectSameRun(const ProcessResult& windows, const ProcessResult& linux,
                   const std::string& what) {
  EXPECT_EQ(windows.status, linux.status) << what;
  EXPECT_TRUE(windows.out == linux.out)
      << what << ": standard output differs (" << windows.out.size() << " bytes against "
      << linux.out.size() << ")";
  EXPECT_EQ(windows.err, linux.err) << what;
}

// The first line where two texts differ, for a message.
std::string FirstDifference(const std::string& a, const std::string& b) {
  std::size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  const std::size_t line = a.rfind('\n', at) == std::string::npos ? 0 : a.rfind('\n', at) + 1;
  return a.substr(line, a.find('\n', at) - line) + " | " + b.substr(line, b.find('\n', at) - line);
}

TEST_F(CalcUnderWine, TheBatchPrintsTheLinuxBytesOverALargeMixedInput) {
  const std::string path = ::testing::TempDir() + "/wine-corpus-" + std::to_string(getpid());
  ASSERT_EQ(std::system((std::string(LOGARIX_CALC_CORPUS) + " 100000 > " + path).c_str()), 0);
  const std::string corpus = testing::ReadWholeFile(path);
  std::remove(path.c_str());
  for (const std::string options : {"", " --json"}) {
    const ProcessResult linux = RunLogarix("--calc -" + options, corpus);
    const ProcessResult windows = RunProgram(WineCommand(), "--calc -" + options, corpus);
    EXPECT_EQ(linux.status, 1);  // the corpus holds rejected entries and bad lines
    EXPECT_GT(linux.out.size(), 10'000'000u);
    ExpectSameRun(windows, linux, "--calc -" + options);
    if (windows.out != linux.out) ADD_FAILURE() << FirstDifference(windows.out, linux.out);
  }
}

constexpr char kFiveMilliwatts[] =
    "(3) Power <> dBm or dBW\n"
    "  1  .. Power (units)  1E-16 to 1E10  5 mW                    0.005\n"
    "  2  Reference to 1mW   -130 to +130  6.990 dBm               6.989700043360189\n"
    "  3  Reference to 1 W   -160 to +100  -23.01 dBW              -23.010299956639813\n";
constexpr char kReturnLoss14[] =
    "(6) VSWR <> Return/Mismatch loss\n"
    "  1  ...... Load VSWR  1.001 to  300  1.499                   1.4985203496924142\n"
    "  2  ...... Load  Rho  0.001 to 0.99  0.1995                  0.199526231496888\n"
    "  3  .... Return loss  0.001 to  300  14                      14\n"
    "     Mismatch loss due to the VSWR: 0.1764 dB\n";
constexpr char kJsonRejection[] =
    "logarix: --calc: line 2: conversion 6 field 1: '1.000' rejected: the field takes 1.001 to "
    "300\n";

TEST_F(CalcUnderWine, TheReadmesExamplesPrintWhatTheReadmeShows) {
  struct Case {
    std::string arguments, input;
    const char* out;  // as the README shows it; null where it shortens the output
    const char* err;
    int status;
  };
  const Case cases[] = {
      {"--calc 3 1='5 mW'", "", kFiveMilliwatts, "", 0},
      {"--calc 6 3=14", "", kReturnLoss14, "", 0},
      {"--calc - --json", "8 1=0.8\n6 1=1.000\n", nullptr, kJsonRejection, 1},
  };
  for (const Case& c : cases) {
    const ProcessResult windows = RunProgram(WineCommand(), c.arguments, c.input);
    if (c.out != nullptr) {
      EXPECT_EQ(windows.out, c.out) << c.arguments;
    }
    EXPECT_EQ(windows.err, c.err) << c.arguments;
    EXPECT_EQ(windows.status, c.status) << c.arguments;
    ExpectSameRun(windows, RunLogarix(c.arguments, c.input), c.arguments);
  }
  const ProcessResult json = RunProgram(WineCommand(), "--calc - --json", "8 1=0.8\n");
  EXPECT_NE(json.out.find("\"shown\": \"58.66\", \"value\": 58.65668603904975}"), std::string::npos)
      << json.out;
}

// Windows hands the program its arguments in UTF-16: they arrive as the
// UTF-8 the other systems pass, and the output keeps its LF line ends.
TEST_F(CalcUnderWine, ArgumentsBeyondAsciiAndTheOtherOptionsGiveTheLinuxBytes) {
  const std::string cases[] = {
      "--calc 3 '1=5 µW'",   "--calc 4 '1=3 µV' --json",
      "--calc 11 '2=1é'",    "--calc 'Ω' 1=2",
      "--calc 3 1=5 --json", "--help",
      "--version",           "--colour",
      "--keys '<Nope>'",     "--calc",
  };
  for (const std::string& arguments : cases)
    ExpectSameRun(RunProgram(WineCommand(), arguments), RunLogarix(arguments), arguments);
  const ProcessResult windows = RunProgram(WineCommand(), "--calc 3 1=1W");
  EXPECT_EQ(windows.out.find('\r'), std::string::npos);
}

}  // namespace
}  // namespace logarix::windows
