#include <gtest/gtest.h>

#include <cstdlib>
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

// LOGARIX_GLYPHS forces a set on every text; a name it does not know is
// said and the full set used.
TEST(StandIns, LogarixGlyphsForcesASet) {
  struct Case {
    const char* value;
    const char* keyLine;
    const char* label;
    const char* error;
  };
  const Case cases[] = {
      {"text", "or  <-↑↓-> <Enter>", ".. 20*Log  ratio", ""},
      {"common", "or  ◄─↑↓─► <Enter>", ".. 20*Log  ratio", ""},
      {"sextants", "or  ◀─↑↓─▶ <Enter>", ".. 20*Log⏨ ratio", ""},
      {"Blocks", "or  ◀─↑↓─▶ <Enter>", ".. 20*Log⏨ ratio",
       "logarix: LOGARIX_GLYPHS names none of sextants, common and text; ignored\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    setenv("LOGARIX_GLYPHS", c.value, 1);
    const testing::ProcessResult keys = RunLogarix("--keys ''");
    const testing::ProcessResult calc = RunLogarix("--calc 1");
    unsetenv("LOGARIX_GLYPHS");
    EXPECT_NE(keys.out.find(c.keyLine), std::string::npos) << keys.out;
    EXPECT_EQ(keys.err, c.error);
    EXPECT_NE(calc.out.find(c.label), std::string::npos) << calc.out;
  }
}

}  // namespace
}  // namespace logarix::cli
