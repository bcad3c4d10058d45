// The recalculation cycle seen through the real program: a form opened from
// the menu, entries typed over a field's text and confirmed, the screen and
// the stored values read back. The worked examples of the conversions are
// proved by the calculation tests (tests/cli).
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "conversions/catalogue.h"
#include "conversions/form_state.h"
#include "support/run_script.h"

namespace logarix::conversions {
namespace {

using testing::RunScript;
using testing::ScriptRun;

// Window column c, row r of the form is screen column c + 9, row r + 16.
std::string FormCells(const ScriptRun& run, int column, int row, int count) {
  return run.bytes(column + 9, row + 16, count);
}
// The value cells of a form row (columns 35 to 58) without trailing blanks.
std::string Shown(const ScriptRun& run, int row) {
  std::string text = FormCells(run, 35, row, 24);
  return text.erase(text.find_last_not_of(' ') + 1);
}
int CursorColumn(const ScriptRun& run) {
  return run.screen().cursor.column + 1 - 9;
}

// Keys that move from form row `from` to `row`, put text over the field's
// old text (Home, the text, Delete for what is left) and confirm it.
std::string Typed(int from, int row, std::string_view text) {
  std::string keys;
  for (int r = from; r < row; ++r) keys += "<Down>";
  for (int r = from; r > row; --r) keys += "<Up>";
  keys += "<Home>";
  keys += text;
  for (std::size_t i = text.size(); i < 24; ++i) keys += "<Del>";
  return keys + "<Enter>";
}
// From field 1, where a form opens.
std::string Typed(int row, std::string_view text) {
  return Typed(2, row, text);
}

// --- Entry, limits and units ---------------------------------------------

TEST(Recalculation, LimitsAreInclusive) {
  const struct {
    const char* text;
    unsigned beeps;
    double stored;
  } cases[] = {{"1.001", 0, 1.001}, {"300", 0, 300}, {"1.000", 1, 1.1}, {"300.1", 1, 1.1}};
  for (const auto& c : cases) {
    auto run = RunScript("6" + Typed(2, c.text));
    EXPECT_EQ(run->machine.beeps, c.beeps) << c.text;
    EXPECT_DOUBLE_EQ(run->fieldValue(6, 2), c.stored) << c.text;
  }
}

TEST(Recalculation, StoresTheEntryScaledByItsSuffix) {
  const struct {
    char key;
    int row;
    const char* text;
    double stored;
  } cases[] = {
      {'1', 2, "1,000", 1000},
      {'1', 2, "1,0,0", 100},
      {'3', 2, "5 mW", 0.005},
      {'3', 2, "5 MW", 5e6},
      {'3', 2, "2.5E3 uW", 0.0025},  // u shows as micro
      {'3', 2, "5 m", 5},
      {'3', 2, "5 W", 5},
      {'3', 2, "5 pW", 5e-12},
      {'3', 2, "5 kV", 5},  // V is no watt letter: "5 k" is left
      {'4', 2, "2 kV", 2000},
      {'4', 2, "3 uV", 3e-6},
      {'4', 2, "3 u", 3},
      {'5', 2, "20 mV", 0.02},
      {'5', 2, "15 nV", 1.5e-8},
      // Elsewhere the form takes no unit letters at all.
      {'1', 2, "5 mW", 5},
      {'6', 2, "2 kV", 2},
      {'8', 4, "100 mV", 100},
      {'1', 2, "5E", 5},
      {'1', 2, "5.", 5},
      {'1', 2, "5E-", 5},
      {'1', 2, "5   ", 5},
      {'1', 2, "5", 5},
      {'1', 3, "-3.5E-2", -0.035},
      {'A', 2, "1,000.5", 1000.5},
  };
  for (const auto& c : cases) {
    auto run = RunScript(std::string(1, c.key) + Typed(c.row, c.text));
    const int conversion = c.key <= '9' ? c.key - '0' : c.key - 'A' + 10;
    EXPECT_EQ(run->machine.beeps, 0u) << c.key << ": " << c.text;
    EXPECT_DOUBLE_EQ(run->fieldValue(conversion, c.row), c.stored) << c.key << ": " << c.text;
  }
}

// The units that a power's fields 2 and 3 show end in a letter and a blank:
// edited, they scale by 1. " 30.00 dBm" less its blank, then 2 over the 3.
TEST(Recalculation, AShownUnitDoesNotScaleTheEditedValue) {
  auto run = RunScript("3<Down><Home><Del>2<Enter>");
  EXPECT_EQ(run->machine.beeps, 0u);
  EXPECT_EQ(Shown(*run, 3), "20.00 dBm");
  EXPECT_DOUBLE_EQ(run->fieldValue(3, 3), 20);
  EXPECT_DOUBLE_EQ(run->fieldValue(3, 2), 0.1);
}

TEST(Recalculation, RejectsWhatIsNoNumberOrOutOfRange) {
  for (const char* text : {"-", "", "12-3", "1 000", "1E309", "1E4998", "2E16", ",,,"}) {
    auto run = RunScript("1" + Typed(2, text));
    EXPECT_EQ(run->machine.beeps, 1u) << '"' << text << '"';
    EXPECT_EQ(run->fieldValue(1, 2), 1.0) << text;
  }
}

TEST(Recalculation, RejectsOneEnormousNumberInEveryEditableField) {
  const struct {
    char key;
    int editableRows;
  } conversions[] = {{'1', 3}, {'2', 3}, {'3', 3}, {'4', 3}, {'5', 3}, {'6', 3},
                     {'7', 2}, {'8', 3}, {'9', 3}, {'A', 2}, {'B', 2}, {'C', 2}};
  for (const auto& c : conversions) {
    const int conversion = c.key <= '9' ? c.key - '0' : c.key - 'A' + 10;
    for (int row = 2; row < 2 + c.editableRows; ++row) {
      const double before = RunScript(std::string(1, c.key))->fieldValue(conversion, row);
      auto run = RunScript(std::string(1, c.key) + Typed(row, "1E309"));
      EXPECT_EQ(run->machine.beeps, 1u) << c.key << "/" << row;
      EXPECT_EQ(run->fieldValue(conversion, row), before) << c.key << "/" << row;
      EXPECT_EQ(run->state.Form.CurrentRow, row) << c.key << "/" << row;
    }
  }
}

TEST(Recalculation, ARejectedEntryShowsTheOldValueWithTheCursorAfterIt) {
  auto run = RunScript("3" + Typed(2, "5 mW") + Typed(2, "1E11"));
  EXPECT_EQ(run->machine.beeps, 1u);
  EXPECT_EQ(FormCells(*run, 35, 2, 24), " 5.000 mW  " + std::string(13, ' '));
  EXPECT_EQ(CursorColumn(*run), 35 + 11 - 2);
  EXPECT_EQ(run->state.Form.EditedFlag, 0);
  // The others are recomputed from the old value.
  EXPECT_EQ(Shown(*run, 3), " 6.990 dBm");
  EXPECT_EQ(Shown(*run, 4), "-23.01 dBW");
  EXPECT_DOUBLE_EQ(run->fieldValue(3, 2), 0.005);

  // Too large only after scaling: the voltage's old text and the results
  // of it come back.
  auto volts = RunScript("4" + Typed(2, "1E308 MV"));
  EXPECT_EQ(volts->machine.beeps, 1u);
  EXPECT_EQ(FormCells(*volts, 35, 2, 24), " 1.000 V    " + std::string(12, ' '));
  EXPECT_EQ(CursorColumn(*volts), 35 + 12 - 2);
  EXPECT_EQ(volts->fieldValue(4, 2), 1.0);
  EXPECT_EQ(FormCells(*volts, 35, 4, 10), " 13.01 dBm");
  EXPECT_EQ(FormCells(*volts, 18, 5, 27), "Power ref to 1 W -16.99 dBW");
}

TEST(Recalculation, AnAcceptedEntryKeepsItsTextAndReformatsTheOthers) {
  std::string keys = "4" + Typed(2, "2 kV");
  keys.insert(keys.rfind("<Enter>"), "<Left><Left>");
  auto run = RunScript(keys);
  EXPECT_EQ(run->machine.beeps, 0u);
  EXPECT_EQ(Shown(*run, 2), "2 kV");
  EXPECT_EQ(Shown(*run, 3), " 50.00 \xEA");
  EXPECT_EQ(Shown(*run, 4), " 79.03 dBm");
  EXPECT_EQ(CursorColumn(*run), 35 + 4 - 2);  // where the editing left it
  EXPECT_EQ(run->state.Form.EditedFlag, 0);
}

TEST(Recalculation, OpeningAFormReadsFieldOneBackFromItsDisplay) {
  auto first = RunScript("6" + Typed(4, "300"));
  EXPECT_EQ(Shown(*first, 2), " 1.000");
  const double vswr = first->fieldValue(6, 2);
  EXPECT_GT(vswr, 1.0);
  EXPECT_LT(vswr, 1.0 + 3e-15);
  auto again = RunScript("6" + Typed(4, "300") + "<Esc>6");  // 1.000 is below 1.001
  EXPECT_EQ(again->machine.beeps, 1u);
  EXPECT_EQ(again->fieldValue(6, 2), vswr);
  EXPECT_EQ(Shown(*again, 2), " 1.000");
  EXPECT_NEAR(again->fieldValue(6, 4), 300.0, 0.05);
  // 273.9 mV on the screen becomes the stored 0.2739 V.
  EXPECT_EQ(RunScript("5")->fieldValue(5, 2), 0.2739);
}

// --- What the steps leave as it was ---------------------------------------

TEST(Recalculation, TheStepsKeepTheValuesTheyDoNotCompute) {
  auto opened = RunScript("3");
  EXPECT_EQ(opened->fieldValue(3, 3), 30);
  EXPECT_EQ(opened->fieldValue(3, 4), 0);
  // The dBW entered is stored again as (30 + 10) - 30.
  EXPECT_EQ(RunScript("3" + Typed(4, "10"))->fieldValue(3, 4), 10);
  // A new impedance leaves the voltage and moves the level.
  auto volts = RunScript("4" + Typed(2, "1") + Typed(2, 3, "600"));
  EXPECT_EQ(volts->fieldValue(4, 2), 1.0);
  EXPECT_EQ(Shown(*volts, 4), " 2.218 dBm");
  // The cascade computes only the overall figure.
  auto noise = RunScript("9" + Typed(2, "1"));
  EXPECT_EQ(noise->fieldValue(9, 2), 1);
  EXPECT_EQ(noise->fieldValue(9, 3), 20);
  EXPECT_EQ(noise->fieldValue(9, 4), 10);
}

// --- Limits that follow the frequency, on screen --------------------------

TEST(Recalculation, TheYagiLimitsFollowTheFrequencyOnScreen) {
  auto run = RunScript("C" + Typed(2, "50"));
  EXPECT_EQ(FormCells(*run, 4, 3, 13), " 1.50 to  100");
  auto at76 = RunScript("C" + Typed(2, "76") + Typed(2, 3, "200"));
  EXPECT_EQ(at76->machine.beeps, 1u);  // beyond the 98.7 m now shown
  EXPECT_EQ(FormCells(*at76, 4, 3, 13), " 0.99 to 98.7");
  // The shown maximum passes, and is held to 25 wavelengths.
  auto longest = RunScript("C" + Typed(3, "52.1"));
  EXPECT_EQ(longest->machine.beeps, 0u);
  EXPECT_NEAR(longest->fieldValue(12, 3), 52.083333, 1e-6);
}

TEST(Recalculation, ThePathLossDistanceFollowsTheFrequencyOnScreen) {
  auto run = RunScript("A" + Typed(3, "0.006") + Typed(3, 2, "1"));
  EXPECT_EQ(FormCells(*run, 4, 3, 13), "0.6000 to 1E6");
  EXPECT_EQ(Shown(*run, 3), " 0.600");
  EXPECT_EQ(run->fieldValue(10, 3), 0.6);
}

TEST(Recalculation, TheDishShowsItsBeamwidthAfterTheCaption) {
  auto run = RunScript("B");
  EXPECT_EQ(FormCells(*run, 20, 5, 22), "Dish beamwidth  1.620\xF8");
  EXPECT_EQ(FormCells(*run, 35, 4, 10), " 40.11 dBi");
  EXPECT_EQ(FormCells(*run, 4, 3, 6), "  0.69");
}

}  // namespace
}  // namespace logarix::conversions
