#pragma once
// The display text of a field value: engineering prefix for watts and volts,
// about four significant digits, thousands separators, the unit and two
// trailing blanks. Also the fixed-point text the antenna steps write into
// their limits.

#include <cstdint>

#include "screen/short_text.h"

namespace logarix::conversions {

// Texts are at most 64 characters; what the fields can hold gives 8 to 24.
using ValueText = screen::ShortText<64>;

// The text is kept, and stands until the next call.
const ValueText& FormatValue(double value, std::uint8_t code);

// value rounded half away from zero to `decimals` (0..18) decimals, with at
// least one digit before the point, right-aligned with blanks in `width`
// (at most 64) and longer when it needs more characters. Magnitudes from
// 1e36 on, or from 1e37 once scaled by the decimals, and non-finite values
// are written in scientific notation instead, as "1.000E+36".
ValueText FixedPointText(double value, int width, int decimals);

}  // namespace logarix::conversions
