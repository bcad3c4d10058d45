#pragma once
// The shortest text that reads back as the same double, as std::to_chars
// writes it: fixed or scientific notation, whichever is shorter (fixed on a
// tie). Where the C++ library has no floating-point to_chars (Emscripten's),
// the same text is found from correctly rounded decimal conversions.

#include <string>

namespace logarix::cli {

// value is finite.
void AppendShortest(std::string& out, double value);

// The library-free way, for any build to compare with to_chars.
void AppendShortestByRounding(std::string& out, double value);

}  // namespace logarix::cli
