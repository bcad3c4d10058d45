// Calculations given bytes that are no text: each is named on standard
// error and ends with a failure, and nothing else is lost.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "support/process.h"

namespace logarix::cli {
namespace {

using namespace std::string_literals;
using testing::RunLogarix;

constexpr char kSixThreeFourteen[] =
    "(6) VSWR <> Return/Mismatch loss\n"
    "  1  ...... Load VSWR  1.001 to  300  1.499                   1.4985203496924142\n"
    "  2  ...... Load  Rho  0.001 to 0.99  0.1995                  0.199526231496888\n"
    "  3  .... Return loss  0.001 to  300  14                      14\n"
    "     Mismatch loss due to the VSWR: 0.1764 dB\n";

constexpr char kThreeOneWatt[] =
    "(3) Power <> dBm or dBW\n"
    "  1  .. Power (units)  1E-16 to 1E10  1W                      1\n"
    "  2  Reference to 1mW   -130 to +130  30.00 dBm               30\n"
    "  3  Reference to 1 W   -160 to +100  0.000 dBW               0\n";

// A line is read as bytes: one with a NUL or another control character is
// refused whole, by its number, and the lines after it still count.
TEST(CalcInput, ALineWithAControlCharacterIsAnErrorAndNoOtherLineIsLost) {
  const struct {
    std::string input;
    std::string out;
    const char* err;
  } cases[] = {
      {"3 1=5\0mW\n"s, "", "logarix: --calc: line 1: control character '\\x00' at column 6\n"},
      {"3 1=5\0mW\n6 3=14\n"s, kSixThreeFourteen,
       "logarix: --calc: line 1: control character '\\x00' at column 6\n"},
      {"#\0\n3 1=1W\n"s, kThreeOneWatt,
       "logarix: --calc: line 1: control character '\\x00' at column 2\n"},
      {"3 1=1W\n\n6 3=14 \x1B[2J\n"s, kThreeOneWatt,
       "logarix: --calc: line 3: control character '\\x1B' at column 8\n"},
      {"6 3=14\x7F\n3 1=1W"s, kThreeOneWatt,
       "logarix: --calc: line 1: control character '\\x7F' at column 7\n"},
  };
  for (const auto& c : cases) {
    const testing::ProcessResult r = RunLogarix("--calc -", c.input);
    EXPECT_EQ(r.status, 1) << c.input;
    EXPECT_EQ(r.out, c.out) << c.input;
    EXPECT_EQ(r.err, c.err) << c.input;
  }
  const testing::ProcessResult json = RunLogarix("--calc - --json", "3 1=5\0mW\n6 3=14\n"s);
  EXPECT_EQ(
      json.out.substr(0, json.out.find('\n') + 1),
      "{\"line\": 1, \"ok\": false, \"error\": \"control character '\\\\x00' at column 6\"}\n");
  EXPECT_NE(json.out.find("\n{\"conversion\": 6, "), std::string::npos) << json.out;
  // Tabs and carriage returns stay blanks.
  const testing::ProcessResult blanks = RunLogarix("--calc -", "3\t1=1W\r\n");
  EXPECT_EQ(blanks.status, 0) << blanks.err;
  EXPECT_EQ(blanks.out, kThreeOneWatt);
}

TEST(CalcInput, AnUnreadableInputIsNamed) {
  // A directory opens for reading, and every read of it fails.
  const char* binary = std::getenv("LOGARIX_BINARY");
  ASSERT_NE(binary, nullptr);
  const std::string err = ::testing::TempDir() + "/logarix-unreadable-" + std::to_string(getpid());
  const int status = std::system(
      (std::string(binary) + " --calc - < " + ::testing::TempDir() + " 2> " + err).c_str());
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(testing::ReadWholeFile(err),
            "logarix: --calc: cannot read standard input: Is a directory\n");
  std::remove(err.c_str());
}

}  // namespace
}  // namespace logarix::cli
