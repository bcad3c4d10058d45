// Calculations given bytes that are no text, and output that cannot be
// written: each is named on standard error and ends with a failure, and
// nothing else is lost.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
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

// Bytes from the input reach standard error only escaped, and the JSON only
// as valid UTF-8.
TEST(CalcInput, RawBytesAreEscapedInMessagesAndJson) {
  const struct {
    const char* arguments;
    int status;
    const char* err;
  } messages[] = {
      {"--calc 1 1='\x1B[2J'", 1,
       "logarix: --calc: conversion 1 field 1: '\\x1B[2J' refused: the form does not take the "
       "character '\\x1B' in this field\n"},
      {"--calc '\x1B]0;title\x07' 1=5", 2,
       "logarix: --calc: unknown conversion '\\x1B]0;title\\x07' (use 1-12 or the menu keys 1-9, "
       "A-C)\n"},
      {"--calc 3 1='5 \xC3\xA9'", 1,
       "logarix: --calc: conversion 3 field 1: '5 \\xC3\\xA9' refused: the form does not take the "
       "character '\\xC3' in this field\n"},
  };
  for (const auto& m : messages) {
    const testing::ProcessResult r = RunLogarix(m.arguments);
    EXPECT_EQ(r.status, m.status) << m.arguments;
    EXPECT_EQ(r.err, m.err) << m.arguments;
  }

  const testing::ProcessResult unknown = RunLogarix("--calc - --json", "\xFF 1=5\n");
  EXPECT_EQ(unknown.out,
            "{\"line\": 1, \"ok\": false, \"error\": \"unknown conversion '\\\\xFF' (use 1-12 or "
            "the menu keys 1-9, A-C)\"}\n");
  // The writer's cases are in its own test; here, that the entries reach it.
  const struct {
    const char* line;
    const char* text;  // the entry's text as the JSON gives it
  } entries[] = {
      {"3 1=5\xFF\n", "\"text\": \"5\xEF\xBF\xBD\""},  // no UTF-8
      {"3 1=5\xC3\xA9\n", "\"text\": \"5\xC3\xA9\""},  // é passes
  };
  for (const auto& e : entries) {
    const testing::ProcessResult r = RunLogarix("--calc - --json", e.line);
    EXPECT_EQ(r.status, 1) << e.line;
    EXPECT_NE(r.out.find(e.text), std::string::npos) << r.out;
  }
  EXPECT_NE(RunLogarix("--calc 1 1='\x1B[2J' --json").out.find("\"text\": \"\\u001b[2J\""),
            std::string::npos);
}

// A byte that is no UTF-8 is never typed: E6h alone is the code page's µ
// (and æ in Latin-1), B5h is µ in Latin-1; only µ in UTF-8 is the prefix.
TEST(CalcInput, BytesThatAreNoUtf8AreRefusedByName) {
  const struct {
    const char* text;
    const char* err;  // after "conversion 3 field 1: "
  } cases[] = {
      // The code page's µ.
      {"5\xE6W", "'5\\xE6W' refused: the byte '\\xE6' is not UTF-8\n"},
      // Latin-1's µ, a stray continuation.
      {"5\xB5W", "'5\\xB5W' refused: the byte '\\xB5' is not UTF-8\n"},
      // A lead without its continuation.
      {"5 \xC2W", "'5 \\xC2W' refused: the byte '\\xC2' is not UTF-8\n"},
      // An overlong form.
      {"5\xC0\xB5W", "'5\\xC0\\xB5W' refused: the byte '\\xC0' is not UTF-8\n"},
      // A surrogate.
      {"5\xED\xA0\x80W", "'5\\xED\\xA0\\x80W' refused: the byte '\\xED' is not UTF-8\n"},
      // After a µ that is UTF-8, which is the key u.
      {"5\xC2\xB5\xE6W", "'5u\\xE6W' refused: the byte '\\xE6' is not UTF-8\n"},
  };
  for (const auto& c : cases) {
    const std::string err = std::string("conversion 3 field 1: ") + c.err;
    const testing::ProcessResult line =
        RunLogarix("--calc - --json", "3 1='" + std::string(c.text) + "'");
    EXPECT_EQ(line.status, 1) << c.err;
    EXPECT_EQ(line.err, "logarix: --calc: line 1: " + err);
    EXPECT_NE(line.out.find("\"shown\": \"1.000 W\""), std::string::npos) << line.out;
    EXPECT_NE(line.out.find("\"status\": \"refused\"}], \"ok\": false}"), std::string::npos)
        << line.out;
    const testing::ProcessResult word = RunLogarix("--calc 3 1='" + std::string(c.text) + "'");
    EXPECT_EQ(word.status, 1) << c.err;
    EXPECT_EQ(word.err, "logarix: --calc: " + err);
  }
  const testing::ProcessResult micro =
      RunLogarix("--calc - --json", "3 1=5\xE6W\n3 1=5\xC2\xB5W\n");
  EXPECT_NE(micro.out.find("\"text\": \"5\xEF\xBF\xBDW\", \"status\": \"refused\""),
            std::string::npos)
      << micro.out;
  EXPECT_NE(micro.out.find("\"shown\": \"5\xC2\xB5W\", \"value\": 4.9999999999999996e-06"),
            std::string::npos)
      << micro.out;
}

// A message names long input by its start and length, however long the
// input; the JSON still echoes an entry whole.
TEST(CalcInput, LongInputIsNamedByItsStartAndLength) {
  const std::string ones(1'000'000, '1');
  const std::string start(40, '1');
  const std::string cut = "'" + start + "\xE2\x80\xA6' (1000000 bytes)";
  const struct {
    std::string line;
    std::string err;
  } cases[] = {
      {"3 1=" + ones, "logarix: --calc: line 1: conversion 3 field 1: " + cut +
                          " refused: the text is longer than the field's 22 typing cells\n"},
      {"3 1='" + ones + "'", "logarix: --calc: line 1: conversion 3 field 1: " + cut +
                                 " refused: the text is longer than the field's 22 typing cells\n"},
      {ones + " 1=5", "logarix: --calc: line 1: unknown conversion " + cut +
                          " (use 1-12 or the menu keys 1-9, A-C)\n"},
      {"3 " + ones, "logarix: --calc: line 1: " + cut + " is not FIELD=TEXT\n"},
      {"3 " + ones + "=5", "logarix: --calc: line 1: conversion 3: '5' refused: " + cut +
                               " is not a field number (fields are 1, 2 and 3)\n"},
      {"3 1='" + ones, "logarix: --calc: line 1: unclosed quote after '1='\n"},
      // Up to 64 bytes a text is named whole; escapes do not count.
      {"3 1=" + std::string(64, '\x7F'),
       "logarix: --calc: line 1: control character '\\x7F' at "
       "column 5\n"},
      {"3 1=" + std::string(64, '2'),
       "logarix: --calc: line 1: conversion 3 field 1: '" + std::string(64, '2') +
           "' refused: the text is longer than the field's 22 typing cells\n"},
      {"3 1=" + std::string(65, '2'),
       "logarix: --calc: line 1: conversion 3 field 1: '" + std::string(40, '2') +
           "\xE2\x80\xA6' (65 bytes) refused: the text is longer than the field's 22 typing "
           "cells\n"},
  };
  for (const auto& c : cases) {
    const testing::ProcessResult r = RunLogarix("--calc -", c.line + "\n");
    EXPECT_EQ(r.status, 1) << c.err;
    EXPECT_EQ(r.err, c.err);
  }
  const testing::ProcessResult json = RunLogarix("--calc - --json", "3 1=" + ones + "\n");
  EXPECT_NE(json.out.find("{\"field\": 1, \"text\": \"" + ones + "\", \"status\": \"refused\"}"),
            std::string::npos);
  EXPECT_EQ(json.out.back(), '\n');
}

// Where standard output cannot take the results, the program says so and
// fails, whether the write or the last flush finds it out.
TEST(CalcOutput, AFullDeviceIsNamedAndFails) {
  std::string many;
  for (int i = 0; i < 5000; ++i) many += "3 1=5mW\n";
  const struct {
    const char* arguments;
    const std::string& input;
  } cases[] = {{"--calc 3 1=5mW", ""},
               {"--calc 3 1=5mW --json", ""},
               {"--calc -", many},
               {"--calc - --json", many}};
  for (const auto& c : cases) {
    const testing::ProcessResult r = RunLogarix(c.arguments, c.input, "/dev/full");
    EXPECT_EQ(r.status, 1) << c.arguments;
    EXPECT_EQ(r.err, "logarix: --calc: cannot write the results: No space left on device\n")
        << c.arguments;
  }
}

// Results stand a blank line apart, however much output there is: the
// output is written in pieces, and no piece may lose the line between two.
TEST(CalcOutput, EveryResultAfterTheFirstFollowsABlankLine) {
  std::string many;
  for (int i = 0; i < 3000; ++i) many += "6 3=14\n";
  std::string expected = kSixThreeFourteen;
  for (int i = 1; i < 3000; ++i) expected += std::string("\n") + kSixThreeFourteen;
  const testing::ProcessResult r = RunLogarix("--calc -", many);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.out == expected) << "the output differs from 3000 results a blank line apart";
}

// A reader that takes the first line and goes, with SIGPIPE ignored as
// some services leave it: the status of the program and what it said.
testing::ProcessResult RunIntoAReaderThatLeaves(const std::string& input) {
  const char* binary = std::getenv("LOGARIX_BINARY");
  EXPECT_NE(binary, nullptr);
  if (!binary) return {};
  const std::string base = ::testing::TempDir() + "/logarix-reader-" + std::to_string(getpid());
  const std::string in = base + "-in", err = base + "-err";
  std::ofstream(in, std::ios::binary) << input;
  int pipeEnds[2];
  EXPECT_EQ(pipe(pipeEnds), 0);
  const pid_t child = fork();
  if (child == 0) {
    signal(SIGPIPE, SIG_IGN);
    dup2(open(in.c_str(), O_RDONLY), 0);
    dup2(pipeEnds[1], 1);
    dup2(open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
    close(pipeEnds[0]);
    execl(binary, binary, "--calc", "-", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(pipeEnds[1]);
  testing::ProcessResult result;
  char c = 0;
  while (read(pipeEnds[0], &c, 1) == 1 && c != '\n') result.out += c;
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.err = testing::ReadWholeFile(err);
  std::remove(in.c_str());
  std::remove(err.c_str());
  return result;
}

TEST(CalcOutput, AReaderThatLeavesEarlyIsNamedAndFails) {
  // Far more than a pipe holds, so that a write meets the closed pipe.
  std::string many;
  for (int i = 0; i < 5000; ++i) many += "3 1=5mW\n";
  const testing::ProcessResult r = RunIntoAReaderThatLeaves(many);
  EXPECT_EQ(r.out, "(3) Power <> dBm or dBW");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "logarix: --calc: cannot write the results: Broken pipe\n");
}

}  // namespace
}  // namespace logarix::cli
