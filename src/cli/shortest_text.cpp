// Ulf Adams' Ryū: the decimal interval of the numbers that read back as a
// double is computed exactly with 128-bit products by powers of five, and
// digits are dropped while the interval still holds a number.
#include "cli/shortest_text.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "cli/shortest_text_tables.h"

namespace logarix::cli {
namespace {

using Wide = unsigned __int128;

constexpr int kMantissaBits = 52;
constexpr int kExponentBias = 1023;
constexpr int kPowerBits = 125;  // the binary digits of the table entries

// A decimal: mantissa x 10^exponent.
struct Decimal {
  std::uint64_t mantissa = 0;
  int exponent = 0;
};

// ceil(log2(5^e)), for 0 <= e <= 3528.
int Pow5Bits(int e) {
  return static_cast<int>((static_cast<std::uint32_t>(e) * 1217359) >> 19) + 1;
}

// floor(log10(2^e)), for 0 <= e <= 1650.
int Log10Pow2(int e) {
  return static_cast<int>((static_cast<std::uint32_t>(e) * 78913) >> 18);
}

// floor(log10(5^e)), for 0 <= e <= 2620.
int Log10Pow5(int e) {
  return static_cast<int>((static_cast<std::uint32_t>(e) * 732923) >> 20);
}

bool MultipleOfPowerOf5(std::uint64_t value, int p) {
  int count = 0;
  while (value % 5 == 0) {
    value /= 5;
    ++count;
  }
  return count >= p;
}

bool MultipleOfPowerOf2(std::uint64_t value, int p) {
  return (value & ((std::uint64_t{1} << p) - 1)) == 0;
}

// (m x the 128-bit table entry) >> j, for 64 <= j < 128.
std::uint64_t MulShift(std::uint64_t m, const std::uint64_t* entry, int j) {
  const Wide low = Wide{m} * entry[0];
  const Wide high = Wide{m} * entry[1];
  return static_cast<std::uint64_t>(((low >> 64) + high) >> (j - 64));
}

// The shortest decimal in the interval of numbers that read back as the
// double 2^e2 x m2 (bounds included when m2 is even), and of those the
// nearest to it, ties to even.
Decimal ShortestDecimal(std::uint64_t ieeeMantissa, int ieeeExponent) {
  // Two more bits for the bounds, which lie half a unit away.
  int e2;
  std::uint64_t m2;
  if (ieeeExponent == 0) {
    e2 = 1 - kExponentBias - kMantissaBits - 2;
    m2 = ieeeMantissa;
  } else {
    e2 = ieeeExponent - kExponentBias - kMantissaBits - 2;
    m2 = (std::uint64_t{1} << kMantissaBits) | ieeeMantissa;
  }
  const bool acceptBounds = (m2 & 1) == 0;
  const std::uint64_t mv = 4 * m2;
  // The lower bound is nearer where the mantissa is a power of two.
  const std::uint32_t mmShift = ieeeMantissa != 0 || ieeeExponent <= 1;

  std::uint64_t vr, vp, vm;
  int e10;
  bool vmIsTrailingZeros = false;
  bool vrIsTrailingZeros = false;
  if (e2 >= 0) {
    const int q = Log10Pow2(e2) - (e2 > 3);
    e10 = q;
    const int k = kPowerBits + Pow5Bits(q) - 1;
    const int i = -e2 + q + k;
    const std::uint64_t* entry = kInversePowersOfFive[q];
    vr = MulShift(4 * m2, entry, i);
    vp = MulShift(4 * m2 + 2, entry, i);
    vm = MulShift(4 * m2 - 1 - mmShift, entry, i);
    if (q <= 21) {
      // At most one of mv, mp and mm is a multiple of 5.
      if (mv % 5 == 0) {
        vrIsTrailingZeros = MultipleOfPowerOf5(mv, q);
      } else if (acceptBounds) {
        vmIsTrailingZeros = MultipleOfPowerOf5(mv - 1 - mmShift, q);
      } else {
        vp -= MultipleOfPowerOf5(mv + 2, q);
      }
    }
  } else {
    const int q = Log10Pow5(-e2) - (-e2 > 1);
    e10 = q + e2;
    const int i = -e2 - q;
    const int k = Pow5Bits(i) - kPowerBits;
    const int j = q - k;
    const std::uint64_t* entry = kPowersOfFive[i];
    vr = MulShift(4 * m2, entry, j);
    vp = MulShift(4 * m2 + 2, entry, j);
    vm = MulShift(4 * m2 - 1 - mmShift, entry, j);
    if (q <= 1) {
      // mv = 4 m2 has at least two trailing zero bits.
      vrIsTrailingZeros = true;
      if (acceptBounds) {
        vmIsTrailingZeros = mmShift == 1;
      } else {
        --vp;
      }
    } else if (q < 63) {
      vrIsTrailingZeros = MultipleOfPowerOf2(mv, q);
    }
  }

  int removed = 0;
  std::uint64_t output;
  if (vmIsTrailingZeros || vrIsTrailingZeros) {
    // The rare case: the exact value may end in zeros or stand on a bound.
    std::uint8_t lastRemovedDigit = 0;
    while (vp / 10 > vm / 10) {
      vmIsTrailingZeros &= vm % 10 == 0;
      vrIsTrailingZeros &= lastRemovedDigit == 0;
      lastRemovedDigit = static_cast<std::uint8_t>(vr % 10);
      vr /= 10;
      vp /= 10;
      vm /= 10;
      ++removed;
    }
    if (vmIsTrailingZeros) {
      while (vm % 10 == 0) {
        vrIsTrailingZeros &= lastRemovedDigit == 0;
        lastRemovedDigit = static_cast<std::uint8_t>(vr % 10);
        vr /= 10;
        vp /= 10;
        vm /= 10;
        ++removed;
      }
    }
    // Exactly half way: to even.
    if (vrIsTrailingZeros && lastRemovedDigit == 5 && vr % 2 == 0) lastRemovedDigit = 4;
    output = vr + ((vr == vm && (!acceptBounds || !vmIsTrailingZeros)) || lastRemovedDigit >= 5);
  } else {
    bool roundUp = false;
    if (vp / 100 > vm / 100) {
      roundUp = vr % 100 >= 50;
      vr /= 100;
      vp /= 100;
      vm /= 100;
      removed += 2;
    }
    while (vp / 10 > vm / 10) {
      roundUp = vr % 10 >= 5;
      vr /= 10;
      vp /= 10;
      vm /= 10;
      ++removed;
    }
    output = vr + (vr == vm || roundUp);
  }
  return {output, e10 + removed};
}

int DecimalLength(std::uint64_t v) {
  int length = 1;
  for (std::uint64_t bound = 10; length < 20 && v >= bound; bound *= 10) ++length;
  return length;
}

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The length digits of v, ending just before end.
void WriteDigits(std::uint64_t v, int length, char* end) {
  char* p = end;
  for (; length >= 2; length -= 2, v /= 100) {
    p -= 2;
    std::memcpy(p, kDigitPairs + 2 * (v % 100), 2);
  }
  if (length == 1) *--p = static_cast<char>('0' + v);
}

}  // namespace

char* WriteShortest(char* out, double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  if (bits >> 63) *out++ = '-';
  const std::uint64_t ieeeMantissa = bits & ((std::uint64_t{1} << kMantissaBits) - 1);
  const int ieeeExponent = static_cast<int>((bits >> kMantissaBits) & 0x7FF);
  if (ieeeMantissa == 0 && ieeeExponent == 0) {
    *out++ = '0';
    return out;
  }
  const Decimal d = ShortestDecimal(ieeeMantissa, ieeeExponent);
  const int length = DecimalLength(d.mantissa);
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
      const int shift = (ieeeExponent == 0 ? 1 : ieeeExponent) - kExponentBias - kMantissaBits;
      whole = shift >= 0 ? whole << shift : whole >> -shift;
      for (char* p = out + fixedLength; p != out; whole /= 10)
        *--p = static_cast<char>('0' + static_cast<int>(whole % 10));
    } else if (length + d.exponent > 0) {
      // The point inside the digits: they are written one place on and
      // the integer part moved back over the point's place.
      const int whole = length + d.exponent;
      WriteDigits(d.mantissa, length, out + length + 1);
      std::memmove(out, out + 1, static_cast<std::size_t>(whole));
      out[whole] = '.';
    } else {
      const int zeros = -d.exponent - length;
      out[0] = '0';
      out[1] = '.';
      std::memset(out + 2, '0', static_cast<std::size_t>(zeros));
      WriteDigits(d.mantissa, length, out + 2 + zeros + length);
    }
    return out + fixedLength;
  }
  // d.ddde+XX: the digits written one place on, the first moved back.
  WriteDigits(d.mantissa, length, out + length + 1);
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
