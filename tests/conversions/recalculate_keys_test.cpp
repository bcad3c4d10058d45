// Recalculation seen through the real program: keys typed into a form, the
// screen read back.
#include <gtest/gtest.h>

#include <string>

#include "conversions/catalogue.h"
#include "conversions/form_state.h"
#include "support/run_script.h"

namespace logarix::conversions {
namespace {

using testing::RunScript;

// Window column c, row r of the form is screen column c + 9, row r + 16.
std::string FormCells(const testing::ScriptRun& run, int column, int row, int count) {
  return run.bytes(column + 9, row + 16, count);
}

// Home, then the field's old text deleted.
std::string Cleared() {
  std::string keys = "<Home>";
  for (int i = 0; i < 12; ++i) keys += "<Del>";
  return keys;
}

TEST(RecalculateKeys, ARefusedVoltageBeepsOnceAndShowsTheOldValue) {
  auto run = RunScript("4" + Cleared() + "1E308 MV<Enter>");
  EXPECT_EQ(run->machine.beeps, 1u);
  EXPECT_EQ(FormCells(*run, 35, 2, 24), " 1.000 V    " + std::string(12, ' '));
  EXPECT_EQ(Form.CursorColumn, 35 + 12 - 2);
  EXPECT_EQ(FieldValue(4, 2), 1.0);
  EXPECT_EQ(FormCells(*run, 35, 4, 10), " 13.01 dBm");
  EXPECT_EQ(FormCells(*run, 18, 5, 27), "Power ref to 1 W -16.99 dBW");
}

TEST(RecalculateKeys, TheYagiLimitsFollowTheFrequencyOnScreen) {
  auto run = RunScript("C" + Cleared() + "50<Enter>");
  EXPECT_EQ(FormCells(*run, 4, 3, 13), " 1.50 to  100");
  auto at76 = RunScript("C" + Cleared() + "76<Down>" + Cleared() + "200<Enter>");
  EXPECT_EQ(at76->machine.beeps, 1u);  // beyond the 98.7 m now shown
  EXPECT_EQ(FormCells(*at76, 4, 3, 13), " 0.99 to 98.7");
}

TEST(RecalculateKeys, TheDishShowsItsBeamwidthAfterTheCaption) {
  auto run = RunScript("B");
  EXPECT_EQ(FormCells(*run, 20, 5, 22), "Dish beamwidth  1.620\xF8");
  EXPECT_EQ(FormCells(*run, 35, 4, 10), " 40.11 dBi");
}

}  // namespace
}  // namespace logarix::conversions
