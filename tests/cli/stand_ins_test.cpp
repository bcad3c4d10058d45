#include <gtest/gtest.h>

#include <string>

#include "support/process.h"

namespace logarix::cli {
namespace {

using testing::RunLogarix;

// The displays the command line makes are handed the program's stand-ins
// for its own glyphs: the menu's long arrows in both dumps of --keys, the
// subscript ten in a label of --calc.
TEST(StandIns, EveryTextTheCommandLineShowsUsesThem) {
  const testing::ProcessResult text = RunLogarix("--keys ''");
  EXPECT_NE(text.out.find("or  ◀─↑↓─▶ <Enter>"), std::string::npos) << text.out;
  const testing::ProcessResult json = RunLogarix("--keys '' --dump json");
  EXPECT_NE(json.out.find("or  ◀─↑↓─▶ <Enter>"), std::string::npos) << json.out;
  const testing::ProcessResult calc = RunLogarix("--calc 1");
  EXPECT_NE(calc.out.find(".. 20*Log⏨ ratio"), std::string::npos) << calc.out;
}

}  // namespace
}  // namespace logarix::cli
