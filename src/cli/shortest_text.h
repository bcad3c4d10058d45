#pragma once
// The shortest text that reads back as the same double, written exactly as
// std::to_chars(first, last, value) writes it. The library's brings its
// tables for every floating type, some 170 KB, into a static program, whose
// every start checks its whole file; this is for doubles only, with the
// digits of Dragonbox (Debian's libdragonbox-dev).

namespace logarix::cli {

// Room for the longest text, "-2.2250738585072014e-308".
inline constexpr int kShortestTextSize = 25;

// Writes the text of a finite value from out on; returns its end.
char* WriteShortest(char* out, double value);

}  // namespace logarix::cli
