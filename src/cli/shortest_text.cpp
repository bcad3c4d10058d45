// The digits come from Dragonbox, only its header (the compiled part of
// the package is for the native machine alone), so that every build, the
// WebAssembly one too, finds the same; the text is laid out here.
#include "cli/shortest_text.h"

#include <dragonbox/dragonbox.h>

#include <bit>
#include <cstdint>
#include <cstring>

#include "x87/bit_cast.h"

namespace logarix::cli {
namespace {

using Wide = unsigned __int128;

constexpr int kMantissaBits = 52;
constexpr int kExponentBias = 1023 + kMantissaBits;  // of the integer mantissa

// clang-format off
constexpr std::uint64_t kPowersOfTen[20] = {
    1u, 10u, 100u, 1'000u, 10'000u, 100'000u, 1'000'000u, 10'000'000u, 100'000'000u,
    1'000'000'000u, 10'000'000'000u, 100'000'000'000u, 1'000'000'000'000u,
    10'000'000'000'000u, 100'000'000'000'000u, 1'000'000'000'000'000u,
    10'000'000'000'000'000u, 100'000'000'000'000'000u, 1'000'000'000'000'000'000u,
    10'000'000'000'000'000'000u};
// clang-format on

// The number of decimal digits of v: log10 from the binary length, 1233 /
// 4096 being just above log10(2), then one comparison.
int DecimalLength(std::uint64_t v) {
  const int bits = 64 - std::countl_zero(v | 1);
  const int guess = (bits * 1233) >> 12;  // floor(log10(v)) or one more
  return guess + (v >= kPowersOfTen[guess]);
}

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The length digits of v, ending just before end: four at a time in
// 32-bit arithmetic, then two.
void WriteDigits(std::uint64_t v, int length, char* end) {
  char* p = end;
  for (; length >= 4; length -= 4, v /= 10000) {
    const auto four = static_cast<std::uint32_t>(v % 10000);
    p -= 4;
    std::memcpy(p, kDigitPairs + 2 * (four / 100), 2);
    std::memcpy(p + 2, kDigitPairs + 2 * (four % 100), 2);
  }
  auto rest = static_cast<std::uint32_t>(v);
  for (; length >= 2; length -= 2, rest /= 100) {
    p -= 2;
    std::memcpy(p, kDigitPairs + 2 * (rest % 100), 2);
  }
  if (length == 1) *--p = static_cast<char>('0' + rest);
}

}  // namespace

char* WriteShortest(char* out, double value) {
  const auto bits = x87::BitCast<std::uint64_t>(value);
  if (bits >> 63) *out++ = '-';
  const std::uint64_t ieeeMantissa = bits & ((std::uint64_t{1} << kMantissaBits) - 1);
  const int ieeeExponent = static_cast<int>((bits >> kMantissaBits) & 0x7FF);
  if (ieeeMantissa == 0 && ieeeExponent == 0) {
    *out++ = '0';
    return out;
  }
  // The shortest decimal that reads back as the value, the nearest of
  // those, ties to even; without trailing zeros.
  const auto d = jkj::dragonbox::to_decimal(value, jkj::dragonbox::policy::sign::ignore);
  const int length = DecimalLength(d.significand);
  // As std::to_chars chooses: the fewer characters, fixed on a tie.
  const int scientificExponent = d.exponent + length - 1;
  const int magnitude = scientificExponent < 0 ? -scientificExponent : scientificExponent;
  const int scientificLength = length + (length > 1) + 2 + (magnitude >= 100 ? 3 : 2);
  int fixedLength;
  if (d.exponent >= 0) {
    fixedLength = length + d.exponent;
  } else if (length + d.exponent > 0) {
    fixedLength = length + 1;
  } else {
    fixedLength = 2 - d.exponent;
  }

  if (fixedLength <= scientificLength) {
    if (d.exponent >= 0) {
      // A whole number is written with all its digits, as printf writes it:
      // 18014398509481992, not the shortest 18014398509481990. Below 1e22
      // it fits the wide integer.
      Wide whole = ieeeExponent == 0 ? ieeeMantissa : ieeeMantissa | std::uint64_t{1} << 52;
      const int shift = (ieeeExponent == 0 ? 1 : ieeeExponent) - kExponentBias;
      whole = shift >= 0 ? whole << shift : whole >> -shift;
      for (char* p = out + fixedLength; p != out; whole /= 10)
        *--p = static_cast<char>('0' + static_cast<int>(whole % 10));
    } else if (length + d.exponent > 0) {
      // The point inside the digits: the whole part and the fraction are
      // written apart, each where it stands; a move of either, of its own
      // length, would be a call to the library.
      const int whole = length + d.exponent;
      const std::uint64_t unit = kPowersOfTen[-d.exponent];
      WriteDigits(d.significand / unit, whole, out + whole);
      out[whole] = '.';
      WriteDigits(d.significand % unit, -d.exponent, out + fixedLength);
    } else {
      const int zeros = -d.exponent - length;
      out[0] = '0';
      out[1] = '.';
      std::memset(out + 2, '0', static_cast<std::size_t>(zeros));
      WriteDigits(d.significand, length, out + 2 + zeros + length);
    }
    return out + fixedLength;
  }
  // d.ddde+XX: the digits written one place on, the first moved back.
  WriteDigits(d.significand, length, out + length + 1);
  out[0] = out[1];
  char* p = out + 1;
  if (length > 1) {
    *p = '.';
    p += length;
  }
  *p++ = 'e';
  *p++ = scientificExponent < 0 ? '-' : '+';
  if (magnitude >= 100) {
    *p++ = static_cast<char>('0' + magnitude / 100);
    std::memcpy(p, kDigitPairs + 2 * (magnitude % 100), 2);
  } else {
    std::memcpy(p, kDigitPairs + 2 * magnitude, 2);
  }
  return p + 2;
}

}  // namespace logarix::cli
