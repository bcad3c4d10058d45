#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "support/process.h"

namespace logarix::cli {
namespace {

using testing::RunLogarix;

struct Field {
  std::string shown;
  std::string limits;
  double value = NAN;
};

struct Calculation {
  int status = -1;
  std::vector<Field> fields;  // fields 1..3 at 0..2
  std::string extra;
  std::string err;
  std::string json;
  bool printed = false;  // the three fields were printed
};

Calculation Calc(const std::string& arguments) {
  const testing::ProcessResult result = RunLogarix("--calc " + arguments + " --json");
  Calculation c;
  c.status = result.status;
  c.err = result.err;
  c.json = result.out;
  static const std::regex field(
      R"re(\{"field": (\d), "label": "[^"]*", "editable": (true|false), "limits": "([^"]*)", "shown": "([^"]*)", "value": ([^}]+)\})re");
  for (std::sregex_iterator i(result.out.begin(), result.out.end(), field), end; i != end; ++i) {
    const std::string value = (*i)[5];
    c.fields.push_back({(*i)[4], (*i)[3], value == "null" ? NAN : std::stod(value)});
  }
  c.printed = c.fields.size() == 3;
  c.fields.resize(3);  // so that a test of a failed run reads NaN, not past the end
  static const std::regex extra(R"re("extra": \{"caption": "[^"]*", "shown": "([^"]*)"\})re");
  std::smatch m;
  if (std::regex_search(result.out, m, extra)) c.extra = m[1];
  return c;
}

// The value as the worked examples quote it: every digit given is right,
// to within one unit in the last (some examples are rounded, some cut).
bool Agrees(double value, const std::string& quoted) {
  const double expected = std::stod(quoted);
  const std::size_t point = quoted.find('.');
  const std::size_t exponent = quoted.find_first_of("eE");
  int decimals = 0;
  if (point != std::string::npos)
    decimals =
        static_cast<int>((exponent == std::string::npos ? quoted.size() : exponent) - point - 1);
  double unit = std::pow(10.0, -decimals);
  if (exponent != std::string::npos) unit *= std::pow(10.0, std::stoi(quoted.substr(exponent + 1)));
  return std::fabs(value - expected) <= unit;
}

struct Example {
  const char* arguments;
  int field;           // 1..3
  const char* quoted;  // the value as quoted
};

// The worked examples of the level, ratio, loss, noise and antenna
// conversions, each typed into the form as a user would.
const Example kExamples[] = {
    {"1 1=10", 2, "20"},
    {"1 1=10", 3, "2.302585"},
    {"1 2=6", 1, "1.995262"},
    {"1 2=6", 3, "0.690776"},
    {"1 3=1", 2, "8.685890"},
    {"1 3=1", 1, "2.718282"},
    {"1 1=0.5", 2, "-6.0206"},
    {"2 1=2", 2, "3.0103"},
    {"2 1=2", 3, "0.346574"},
    {"2 2=3", 1, "1.995262"},
    {"2 2=3", 3, "0.345388"},
    {"3 1=1", 2, "30"},
    {"3 1=1", 3, "0"},
    {"3 1=0.005", 2, "6.9897"},
    {"3 1=0.005", 3, "-23.0103"},
    {"3 3=10", 2, "40"},
    {"3 3=10", 1, "10"},
    {"4 1=1 2=50", 3, "13.0103"},
    {"4 2=50 3=0", 1, "0.223607"},
    {"4 1=1 2=600", 3, "2.21849"},
    {"5 3=0", 1, "0.273861"},
    {"5 3=0", 2, "48.75"},
    {"5 2=60", 3, "11.25"},
    {"5 2=60", 1, "1.000071"},
    {"5", 3, "0.001228"},
    {"5", 2, "48.751228"},
    {"6 1=1.1", 2, "0.047619"},
    {"6 1=1.1", 3, "26.4444"},
    {"6 1=2", 2, "0.333333"},
    {"6 1=2", 3, "9.5424"},
    {"6 2=0.5", 1, "3"},
    {"6 2=0.5", 3, "6.0206"},
    {"6 3=20", 1, "1.222222"},
    {"6 3=20", 2, "0.1"},
    {"6 3=0.001", 1, "17371.8"},
    {"6 3=0.001", 2, "0.999885"},
    {"1 3=35", 1, "1.586E15"},
    {"4 2=1E5 3=200", 1, "1E11"},
    {"7", 3, "1.00364"},
    {"7 2=1", 3, "1.00364"},
    {"7 1=2 2=2", 3, "2.3150"},
    {"7 1=2 2=10", 3, "10.5067"},
    {"8 1=1", 2, "1.258925"},
    {"8 1=1", 3, "75.0884"},
    {"8 3=75.0884", 1, "1.0000"},
    {"8 3=75.0884", 2, "1.258925"},
    {"A 1=100 2=10", 3, "92.442"},
    {"B 1=1296 2=10", 3, "40.1116"},
    {"B 1=1296 2=0.69", 2, "0.69444"},
    {"C 1=144 2=2", 3, "11.4581"},
    {"C 2=300 1=300 2=0.25", 3, "7.68"},
    {"C 1=300 2=25", 3, "23.00"},
    {"C 1=144 2=52.1", 2, "52.083"},
    {"8 3=75.0884", 2, "1.2589255"},
    {"A 2=0.006 1=1", 2, "0.600000"},
    {"A 2=0.006 1=1", 3, "28.005"},
    {"C 1=144 2=0.52", 2, "0.520833"},
    {"C 1=144 2=0.52", 3, "7.68"},
};

struct ShownExample {
  const char* arguments;
  int field;          // 1..3, or 0 for the extra result
  const char* shown;  // the exact text the form shows
};

// What the form shows after the worked examples: the other fields
// formatted afresh, the entered field as typed, and the extra result.
const ShownExample kShownExamples[] = {
    {"4 1=1 2=50", 0, "-16.99 dBW"},
    {"6 1=1.1", 0, "0.0099 dB"},
    {"6 1=2", 0, "0.5115 dB"},
    {"6 2=0.5", 0, "1.249 dB"},
    {"6 3=20", 0, "0.0436 dB"},
    {"7", 0, "1.079:1"},
    {"9 1=1 2=20 3=10", 0, "1.300 dB"},
    {"B 1=1296 2=10", 0, "1.620\xC2\xB0"},
    {"1 1=10", 2, "20.00 dB"},
    {"3", 2, "30.00 dBm"},
    {"3", 3, "0.000 dBW"},
    {"3 3=10", 1, "10.00 W"},
    {"4 2=50 3=0", 0, "-30.00 dBW"},
    {"8 3=75.0884", 2, "1.259"},
    {"9 1=1", 2, "20.00 dB"},
    {"9 1=1", 3, "10.00 dB"},
    {"A 2=0.006 1=1", 2, "0.600"},
    {"B 1=1296 2=0.69", 2, "0.69"},
    {"B 1=1296 2=0.69", 3, "16.94 dBi"},
    {"C 1=144 2=0.52", 2, "0.52"},
};

TEST(Calc, TheWorkedExamplesHold) {
  for (const Example& e : kExamples) {
    const Calculation c = Calc(e.arguments);
    ASSERT_TRUE(c.printed) << e.arguments << "\n" << c.json << c.err;
    EXPECT_TRUE(Agrees(c.fields[e.field - 1].value, e.quoted))
        << e.arguments << ": field " << e.field << " is " << c.fields[e.field - 1].value
        << ", the example says " << e.quoted;
  }
  for (const ShownExample& e : kShownExamples) {
    const Calculation c = Calc(e.arguments);
    ASSERT_TRUE(c.printed) << e.arguments << "\n" << c.json << c.err;
    EXPECT_EQ(e.field == 0 ? c.extra : c.fields[e.field - 1].shown, e.shown)
        << e.arguments << ": field " << e.field;
  }
}

TEST(Calc, ThePathLossAndAntennaLimitsFollowTheFrequency) {
  EXPECT_EQ(Calc("A").fields[1].limits, "0.0060 to 1E6");
  EXPECT_EQ(Calc("A 1=6000").fields[1].limits, "0.0001 to 1E6");
  EXPECT_EQ(Calc("A 1=6000 1=60000").fields[1].limits, "0.0001 to 1E6");  // 60000 is refused
  EXPECT_EQ(Calc("A 2=0.006 1=1").fields[1].limits, "0.6000 to 1E6");
  EXPECT_EQ(Calc("B 1=1296").fields[1].limits, "0.69 to 100");
  const Calculation low = Calc("C 1=50");
  EXPECT_EQ(low.fields[1].limits, "1.50 to  100");
  EXPECT_EQ(Calc("C 1=75").fields[1].limits, "1.00 to  100");
  EXPECT_EQ(Calc("C 1=76").fields[1].limits, "0.99 to 98.7");
  EXPECT_EQ(Calc("C 1=144").fields[1].limits, "0.52 to 52.1");
}

TEST(Calc, TheRoadOfOneEntryAsPeopleReadIt) {
  const testing::ProcessResult r = RunLogarix("--calc 3 1='5 mW'");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out,
            "(3) Power <> dBm or dBW\n"
            "  1  .. Power (units)  1E-16 to 1E10  5 mW                    0.005\n"
            "  2  Reference to 1mW   -130 to +130  6.990 dBm               6.989700043360189\n"
            "  3  Reference to 1 W   -160 to +100  -23.01 dBW              -23.010299956639813\n");
}

TEST(Calc, RejectedAndRefusedEntriesAreNamedAndTheOthersStillCount) {
  struct Case {
    const char* arguments;
    const char* message;
  };
  const Case cases[] = {
      {"6 1=1.000", "field 1: '1.000' rejected: the field takes 1.001 to 300"},
      {"6 1=300.1", "rejected: the field takes 1.001 to 300"},
      {"3 1=1E309", "rejected"},
      {"4 1='1E308 MV'", "rejected"},
      {"1 1=-", "rejected"},
      {"1 1='1 000'", "rejected"},
      {"7 3=5", "field 3: '5' refused: field 3 is a result"},
      {"3 2=5mW", "refused: the form does not take the character 'm'"},
      {"1 1=+5", "refused: the form does not take the character '+'"},
      {"1 4=5", "refused: there is no field 4"},
      {"1 1=1234567890123456789012345", "refused: the text is longer"},
  };
  for (const Case& c : cases) {
    const Calculation calc = Calc(c.arguments);
    EXPECT_EQ(calc.status, 1) << c.arguments;
    EXPECT_NE(calc.err.find(c.message), std::string::npos) << c.arguments << ": " << calc.err;
  }
  // An unknown conversion on the command line is a malformed command line,
  // and nothing is calculated.
  const Case unknown[] = {
      {"0", "unknown conversion '0'"},
      {"D 1=1", "unknown conversion 'D'"},
      {"13", "unknown conversion '13'"},
      {"x", "unknown conversion 'x'"},
  };
  for (const Case& c : unknown) {
    const Calculation calc = Calc(c.arguments);
    EXPECT_EQ(calc.status, 2) << c.arguments;
    EXPECT_EQ(calc.err, "logarix: --calc: " + std::string(c.message) +
                            " (use 1-12 or the menu keys 1-9, A-C)\n")
        << c.arguments;
    EXPECT_EQ(calc.json, "") << c.arguments;
  }
  const Calculation mixed = Calc("6 1=1.000 3=20");
  EXPECT_EQ(mixed.status, 1);
  EXPECT_TRUE(Agrees(mixed.fields[0].value, "1.222222"));
  EXPECT_NE(
      mixed.json.find(R"("status": "rejected"}, {"field": 3, "text": "20", "status": "accepted")"),
      std::string::npos);
}

// What a new user types wrong is said in the user's terms: a missing field
// number, not "field -1"; an empty text, not only the limits.
TEST(Calc, AMissingFieldNumberAndAnEmptyTextAreSaidAsSuch) {
  const struct {
    const char* arguments;
    const char* err;
  } cases[] = {
      {"3 =5",
       "logarix: --calc: conversion 3: '5' refused: the field number before '=' is missing "
       "(fields are 1, 2 and 3)\n"},
      {"3 x=5",
       "logarix: --calc: conversion 3: '5' refused: 'x' is not a field number (fields are 1, 2 "
       "and 3)\n"},
      {"3 1=",
       "logarix: --calc: conversion 3 field 1: '' rejected: the text is empty (the field takes "
       "1E-16 to 1E10)\n"},
      {"6 2=''",
       "logarix: --calc: conversion 6 field 2: '' rejected: the text is empty (the field takes "
       "0.001 to 0.99)\n"},
      {"3 1='   '",
       "logarix: --calc: conversion 3 field 1: '   ' rejected: the text is blank (the field takes "
       "1E-16 to 1E10)\n"},
  };
  for (const auto& c : cases) {
    const testing::ProcessResult r = RunLogarix(std::string("--calc ") + c.arguments);
    EXPECT_EQ(r.status, 1) << c.arguments;
    EXPECT_EQ(r.err, c.err) << c.arguments;
  }
  const testing::ProcessResult batch = RunLogarix("--calc -", "3 1=5\n3 =5 1=\n");
  EXPECT_EQ(batch.err,
            "logarix: --calc: line 2: conversion 3: '5' refused: the field number before '=' is "
            "missing (fields are 1, 2 and 3)\n"
            "logarix: --calc: line 2: conversion 3 field 1: '' rejected: the text is empty (the "
            "field takes 1E-16 to 1E10)\n");
}

// The form takes commas anywhere and drops them: a decimal comma reads as
// another number. The reading and the status stay those of the form; a
// comma that does not group thousands is named.
TEST(Calc, CommasThatDoNotGroupThousandsAreNamedAndTheReadingKept) {
  const struct {
    const char* arguments;
    double value;     // of the field typed into
    const char* err;  // after "logarix: --calc: conversion N field F: "
  } cases[] = {
      {"3 1=1,000", 1000, ""},
      {"3 1=1,000,000.5", 1000000.5, ""},
      {"3 1=12,345E2", 1234500, ""},
      {"3 1='1,000 mW'", 1, ""},
      {"3 1=5,5", 55, "'5,5' reads as 55: the comma separates thousands\n"},
      {"3 1=1,0000", 10000, "'1,0000' reads as 10000: the comma separates thousands\n"},
      {"3 1=1,000,00", 100000, "'1,000,00' reads as 100000: the comma separates thousands\n"},
      {"3 1=1.000,5", 1.0005, "'1.000,5' reads as 1.0005: the comma separates thousands\n"},
      {"3 1=1E1,0", 1e10, "'1E1,0' reads as 1E10: the comma separates thousands\n"},
      {"3 1=,5", 5, "',5' reads as 5: the comma separates thousands\n"},
      {"3 1=1,,000", 1000, "'1,,000' reads as 1000: the comma separates thousands\n"},
      {"3 1='2,5 mW'", 0.025, "'2,5 mW' reads as 25 mW: the comma separates thousands\n"},
      {"6 3=1,5", 15, "'1,5' reads as 15: the comma separates thousands\n"},
  };
  for (const auto& c : cases) {
    const Calculation calc = Calc(c.arguments);
    const int field = c.arguments[2] - '0';
    EXPECT_EQ(calc.status, 0) << c.arguments << ": " << calc.err;
    EXPECT_DOUBLE_EQ(calc.fields[field - 1].value, c.value) << c.arguments;
    const std::string expected = *c.err ? "logarix: --calc: conversion " +
                                              std::string(1, c.arguments[0]) + " field " +
                                              std::to_string(field) + ": " + c.err
                                        : "";
    EXPECT_EQ(calc.err, expected) << c.arguments;
  }
  // A rejected entry is named for both.
  const testing::ProcessResult rejected = RunLogarix("--calc 6 1=3,0000");
  EXPECT_EQ(rejected.status, 1);
  EXPECT_EQ(rejected.err,
            "logarix: --calc: conversion 6 field 1: '3,0000' reads as 30000: the comma separates "
            "thousands\n"
            "logarix: --calc: conversion 6 field 1: '3,0000' rejected: the field takes 1.001 to "
            "300\n");
  // Commas alone read as no number: there is nothing to warn of.
  EXPECT_EQ(RunLogarix("--calc 3 1=,,").err,
            "logarix: --calc: conversion 3 field 1: ',,' rejected: the field takes 1E-16 to "
            "1E10\n");
}

TEST(Calc, UnitLettersAndMicroAsTyped) {
  EXPECT_DOUBLE_EQ(Calc("3 1='2.5E3 uW'").fields[0].value, 0.0025);
  EXPECT_DOUBLE_EQ(Calc("3 1='2.5E3 \xC2\xB5W'").fields[0].value, 0.0025);
  EXPECT_DOUBLE_EQ(Calc("3 1='2.5E3 \xCE\xBCW'").fields[0].value, 0.0025);  // a Greek mu
  EXPECT_DOUBLE_EQ(Calc("4 1='2 kV'").fields[0].value, 2000);
  EXPECT_EQ(Calc("4 1='2 kV'").fields[0].shown, "2 kV");
  EXPECT_DOUBLE_EQ(Calc("3 1='5 m'").fields[0].value, 5);
}

TEST(Calc, MalformedCommandLinesAreStatusTwo) {
  for (const char* arguments : {"--calc", "--calc 3 1", "--calc 3 five", "--calc 3 --bogus"}) {
    const testing::ProcessResult r = RunLogarix(arguments);
    EXPECT_EQ(r.status, 2) << arguments;
    EXPECT_NE(r.err, "") << arguments;
  }
}

TEST(Calc, BatchGivesOneResultPerLineAndGoesOnAfterABadOne) {
  const testing::ProcessResult r = RunLogarix("--calc - --json",
                                              "3 1=\"5 mW\"\n"
                                              "bogus\n"
                                              "\n"
                                              "# a comment\n"
                                              "6 1=1.000\n"
                                              "C 1=144 2='2'\n"
                                              "1 1=\"10\n"
                                              "B 1=1296");
  EXPECT_EQ(r.status, 1);
  std::vector<std::string> lines;
  for (std::size_t at = 0, next; (next = r.out.find('\n', at)) != std::string::npos; at = next + 1)
    lines.push_back(r.out.substr(at, next - at));
  ASSERT_EQ(lines.size(), 6u) << r.out;
  EXPECT_NE(lines[0].find(R"("shown": "6.990 dBm")"), std::string::npos);
  EXPECT_EQ(
      lines[1],
      R"js({"line": 2, "ok": false, "error": "unknown conversion 'bogus' (use 1-12 or the menu keys 1-9, A-C)"})js");
  EXPECT_NE(lines[2].find(R"("status": "rejected")"), std::string::npos);
  EXPECT_NE(lines[3].find(R"("shown": "11.46 dBi")"), std::string::npos);
  EXPECT_NE(lines[4].find(R"("line": 7, "ok": false, "error": "unclosed quote)"),
            std::string::npos);
  EXPECT_NE(lines[5].find(R"("shown": "1.620)"), std::string::npos);
  EXPECT_NE(r.err.find("line 5: conversion 6 field 1: '1.000' rejected"), std::string::npos);
  EXPECT_EQ(RunLogarix("--calc -", "2 1=2\n").status, 0);
}

}  // namespace
}  // namespace logarix::cli
