#pragma once
// The number syntax of typed values and limits texts: leading blanks, an
// optional sign, digits with an optional point, an optional exponent, and
// nothing else.

#include <string_view>

namespace logarix::conversions {

struct ParsedNumber {
  double value = 0;  // the decimal denoted, correctly rounded; an infinity
                     // when it is beyond a double but within the extended range
  int status = 0;    // 0: the whole text is a number; else the 1-based
                     // position where it stopped being one
};

ParsedNumber ParseNumber(std::string_view text);

}  // namespace logarix::conversions
