#include "cli/shortest_number.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace logarix::cli {
namespace {

constexpr int kMostDigits = 17;  // every double reads back from 17 significant digits

// value's decimal digits rounded to `count` significant ones (correctly, ties
// to even) and the exponent of the first, as %e gives them.
struct Decimal {
  char digits[kMostDigits + 1] = {};
  int count = 0;
  int exponent = 0;
};

Decimal Rounded(double magnitude, int count) {
  char text[40];
  std::snprintf(text, sizeof text, "%.*e", count - 1, magnitude);
  Decimal d;
  for (const char* p = text; *p != 'e'; ++p)
    if (*p != '.') d.digits[d.count++] = *p;
  d.exponent = std::atoi(std::strchr(text, 'e') + 1);
  return d;
}

bool ReadsBack(const Decimal& d, double magnitude) {
  char text[48];
  std::snprintf(text, sizeof text, "%.*se%d", d.count, d.digits, d.exponent - d.count + 1);
  return std::strtod(text, nullptr) == magnitude;
}

// The decimal one unit in the last digit away, up or down.
Decimal Neighbour(Decimal d, bool up) {
  int i = d.count - 1;
  if (up) {
    while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
    if (i < 0) {
      d.digits[0] = '1';
      ++d.exponent;
    } else {
      ++d.digits[i];
    }
  } else {
    while (i >= 0 && d.digits[i] == '0') d.digits[i--] = '9';
    if (i < 0) return d;  // no smaller decimal of that length
    if (--d.digits[i] == '0' && i == 0) {
      for (int k = 0; k + 1 < d.count; ++k) d.digits[k] = d.digits[k + 1];
      d.digits[d.count - 1] = '9';
      --d.exponent;
    }
  }
  return d;
}

// The decimal of `count` digits that reads back, closest first; one beside
// the closest reads back where the doubles around a power of two lie
// closer together on one side.
bool Shortest(double magnitude, int count, Decimal& found) {
  found = Rounded(magnitude, count);
  if (ReadsBack(found, magnitude)) return true;
  for (bool up : {true, false}) {
    const Decimal other = Neighbour(found, up);
    if (ReadsBack(other, magnitude)) {
      found = other;
      return true;
    }
  }
  return false;
}

void AppendDecimal(std::string& out, const Decimal& d, double magnitude, bool negative) {
  std::string fixed, scientific;
  if (d.exponent + 1 > d.count) {
    // An integer longer than its shortest digits: all its digits as they
    // are are as short, and closer.
    char digits[320];
    std::snprintf(digits, sizeof digits, "%.0f", magnitude);
    fixed = digits;
  } else if (d.exponent >= 0) {
    for (int i = 0; i < d.count; ++i) {
      if (i == d.exponent + 1) fixed += '.';
      fixed += d.digits[i];
    }
  } else {
    fixed = "0.";
    fixed.append(static_cast<std::size_t>(-d.exponent - 1), '0');
    fixed.append(d.digits, static_cast<std::size_t>(d.count));
  }
  scientific += d.digits[0];
  if (d.count > 1) {
    scientific += '.';
    scientific.append(d.digits + 1, static_cast<std::size_t>(d.count - 1));
  }
  char exponent[8];
  std::snprintf(exponent, sizeof exponent, "e%c%02d", d.exponent < 0 ? '-' : '+',
                d.exponent < 0 ? -d.exponent : d.exponent);
  scientific += exponent;
  if (negative) out += '-';
  out += fixed.size() <= scientific.size() ? fixed : scientific;
}

}  // namespace

void AppendShortestByRounding(std::string& out, double value) {
  const bool negative = std::signbit(value);
  const double magnitude = negative ? -value : value;
  if (magnitude == 0) {
    out += negative ? "-0" : "0";
    return;
  }
  // Reading back is monotonic in the number of digits: the fewest are
  // found by halving.
  int low = 1, high = kMostDigits;
  Decimal best;
  Shortest(magnitude, high, best);
  while (low < high) {
    const int middle = (low + high) / 2;
    Decimal candidate;
    if (Shortest(magnitude, middle, candidate)) {
      best = candidate;
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  AppendDecimal(out, best, magnitude, negative);
}

void AppendShortest(std::string& out, double value) {
#if defined(__cpp_lib_to_chars)
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  out.append(text, result.ptr);
#else
  AppendShortestByRounding(out, value);
#endif
}

}  // namespace logarix::cli
