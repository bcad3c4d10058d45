// Prints a large mixed input for --calc -, the same bytes on every run:
// every conversion under each of its names, entries accepted, rejected and
// refused, units, quotes, several entries a line, and lines that are
// blank, comments, malformed, or hold control bytes and bytes that are no
// UTF-8.
//   calc_corpus [LINES [SEED]]   (default 200000 lines, and the corpus's own seed)
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// A fixed 64-bit generator (xorshift64*), so that the corpus never depends
// on a library's random numbers. Each draw is a statement of its own: the
// order of two in one expression is the compiler's choice.
struct Random {
  std::uint64_t state = 0x2545F4914F6CDD1Dull;
  std::uint64_t next() {
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    return state * 0x2545F4914F6CDD1Dull;
  }
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
  bool chance(int percent) { return below(100) < percent; }
  template <typename T, std::size_t N>
  const T& pick(const T (&items)[N]) {
    return items[below(static_cast<int>(N))];
  }
};

const char* const kConversionNames[12][3] = {
    {"1", "1", "1"}, {"2", "2", "2"},  {"3", "3", "3"},  {"4", "4", "4"},
    {"5", "5", "5"}, {"6", "6", "6"},  {"7", "7", "7"},  {"8", "8", "8"},
    {"9", "9", "9"}, {"10", "A", "a"}, {"11", "B", "b"}, {"12", "C", "c"},
};

// The decimal exponents around which each field's typed values lie, wide
// enough that some fall outside the field's limits.
const int kLowExponent[12][3] = {
    {-16, -3, -2}, {-16, -3, -2}, {-17, -2, -2}, {-12, -4, -2}, {-9, -2, -2}, {0, -4, -4},
    {0, -5, -5},   {-4, -1, -2},  {-4, -4, -4},  {-1, -3, -3},  {1, -1, -1},  {0, -1, -1},
};
const int kHighExponent[12][3] = {
    {16, 3, 2}, {16, 3, 2}, {11, 3, 3}, {10, 6, 3}, {4, 3, 3}, {3, 0, 3},
    {3, 3, 3},  {2, 6, 7},  {2, 3, 2},  {5, 7, 3},  {5, 3, 3}, {4, 2, 3},
};

const char* const kWattUnits[] = {"pW", "nW", "uW", "\xC2\xB5W", "mW", "W", "kW", "MW", "m", "k"};
const char* const kVoltUnits[] = {"pV", "nV", "uV", "\xC2\xB5V", "mV", "V", "kV", "MV", "u", "M"};

std::string Digits(Random& r, int count) {
  std::string digits;
  for (int i = 0; i < count; ++i) digits += static_cast<char>('0' + r.below(10));
  return digits;
}

// A number as a user types one: a mantissa with its point somewhere, now
// and then with thousands commas, an exponent, a sign or blanks.
std::string Number(Random& r, int conversion, int field) {
  const int low = kLowExponent[conversion - 1][field - 1];
  const int high = kHighExponent[conversion - 1][field - 1];
  const int magnitude = low + r.below(high - low + 1);
  std::string text;
  if (r.chance(8)) text += '-';
  const int mantissaDigits = 1 + r.below(6);
  if (r.chance(25) || magnitude < -4 || magnitude > 6) {
    std::string mantissa = std::string(1, static_cast<char>('1' + r.below(9)));
    if (mantissaDigits > 1) mantissa += "." + Digits(r, mantissaDigits - 1);
    text += mantissa + (r.chance(50) ? "E" : "e") + std::to_string(magnitude);
  } else if (magnitude <= 0) {
    const char lead = static_cast<char>('1' + r.below(9));
    text += "0." + std::string(static_cast<std::size_t>(-magnitude), '0') + lead +
            Digits(r, mantissaDigits - 1);
  } else {
    const char lead = static_cast<char>('1' + r.below(9));
    std::string whole = lead + Digits(r, magnitude - 1);
    if (magnitude > 3 && r.chance(30)) {
      std::string grouped;
      for (std::size_t i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0) grouped += ',';
        grouped += whole[i];
      }
      whole = grouped;
    }
    text += whole;
    if (r.chance(60)) text += "." + Digits(r, mantissaDigits);
  }
  if (r.chance(5)) text = " " + text;
  if (r.chance(3)) text += ".";
  return text;
}

// Texts the form rejects or will not take, and some it reads oddly.
// clang-format off
const char* const kOddTexts[] = {
    "", " ", "-", ".", "E", "1E", "1E-", "--5", "1..2", "1,2,3", "5E400", "1E-400", "1.000",
    "0", "-0", "12E3.5", "1 2", "1+2", "x", "5K", "5 KW", "1E99", "4,,0",
    "000000000000000000001", "1e+5", "1234567890123456789012345", "2\xFF", "\xC2\xB5", "3\xC2",
    ",", "9,999,999",
};
// clang-format on

std::string Entry(Random& r, int conversion) {
  int field = 1;
  const int roll = r.below(100);
  if (roll < 45) {
    field = 1;
  } else if (roll < 75) {
    field = 2;
  } else if (roll < 96) {
    field = 3;
  } else {
    field = r.chance(50) ? 0 : 4 + r.below(6);
  }
  std::string text;
  if (r.chance(12)) {
    text = r.pick(kOddTexts);
  } else {
    text = Number(r, conversion, field >= 1 && field <= 3 ? field : 1);
    if (field == 1 && conversion >= 3 && conversion <= 5 && r.chance(70)) {
      if (r.chance(50)) text += ' ';
      text += conversion == 3 ? r.pick(kWattUnits) : r.pick(kVoltUnits);
    }
  }
  std::string fieldText = std::to_string(field);
  if (r.chance(1)) fieldText = r.chance(50) ? "x" : "";
  const bool needsQuotes = text.empty() || text.find(' ') != std::string::npos;
  if (needsQuotes || r.chance(5)) {
    const char quote = r.chance(50) ? '\'' : '"';
    return fieldText + "=" + quote + text + quote;
  }
  return fieldText + "=" + text;
}

const char* const kBlanks[] = {" ", " ", " ", "  ", "\t", " \t"};

const char* const kOtherLines[] = {
    "",
    "   ",
    "# a comment",
    "  # an indented comment",
    "\t",
    "0 1=5",
    "13 1=5",
    "D 1=5",
    "foo",
    "3",
    "3 1",
    "3 1=",
    "3 =5",
    "3 1='5 mW",
    "6 3=\"14",
    "3 1=5 2",
    "3\t1=5\r",
    "6 3=14\r",
    "\xFF 1=5",
    "3 1=5\xFF",
    "B 2='1\xC3\xA9'",
};

std::string Line(Random& r) {
  const int roll = r.below(100);
  if (roll < 6) return r.pick(kOtherLines);
  if (roll < 8) {
    // A control byte somewhere in an otherwise good line.
    const char controls[] = {'\0', '\x1B', '\x7F', '\x01', '\x0B', '\x1F'};
    std::string line = "3 1=5mW 2=10";
    const auto at = static_cast<std::size_t>(r.below(static_cast<int>(line.size()) + 1));
    const char control = controls[r.below(sizeof controls)];
    line.insert(at, 1, control);
    return line;
  }
  const int conversion = 1 + r.below(12);
  std::string line;
  if (r.chance(4)) line += ' ';
  line += kConversionNames[conversion - 1][r.below(3)];
  const int entries = r.chance(8) ? 0 : 1 + (r.chance(30) ? r.below(3) : 0);
  for (int i = 0; i < entries; ++i) {
    line += r.pick(kBlanks);
    line += Entry(r, conversion);
  }
  if (r.chance(3)) line += r.chance(50) ? " " : "\r";
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  const long lines = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 200000;
  Random r;
  if (argc > 2) r.state = std::strtoull(argv[2], nullptr, 10) | 1;
  std::string out;
  for (long i = 0; i < lines; ++i) {
    out += Line(r);
    // The last line ends without a newline, as a file may.
    if (i + 1 < lines) out += '\n';
    if (out.size() > 1 << 16) {
      std::fwrite(out.data(), 1, out.size(), stdout);
      out.clear();
    }
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return std::fclose(stdout) == 0 ? 0 : 1;
}
