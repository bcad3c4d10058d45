#include <gtest/gtest.h>

#include "conversions/catalogue.h"
#include "conversions/form_state.h"
#include "shell/menu_state.h"
#include "support/run_script.h"

namespace logarix::conversions {
namespace {

using testing::RunScript;

// The form window starts at screen column 10, row 17: window column c is
// screen column c + 9, window row r screen row r + 16.
constexpr int kScreenColumn = 9, kScreenRow = 16;

std::string FieldCells(const testing::ScriptRun& run, int row) {
  return run.bytes(35 + kScreenColumn, row + kScreenRow, 24);
}
std::string Trimmed(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  text.erase(0, text.find_first_not_of(' '));
  return text;
}
std::string Field(const testing::ScriptRun& run, int row) {
  return Trimmed(FieldCells(run, row));
}
// The cursor as a window column and row of the form.
std::pair<int, int> CursorCell(const testing::ScriptRun& run) {
  return {run.screen().cursor.column + 1 - kScreenColumn, run.screen().cursor.row + 1 - kScreenRow};
}
std::string Clear(int n) {
  std::string keys = "<Home>";
  for (int i = 0; i < n; ++i) keys += "<Del>";
  return keys;
}

TEST(ConversionForm, TheRoadOfOneEntry) {
  auto run = RunScript("3<Home><Del><Del><Del><Del><Del><Del><Del>5 mW<Enter>");
  EXPECT_EQ(Field(*run, 2), "5 mW");
  EXPECT_EQ(FieldCells(*run, 3).substr(0, 12), " 6.990 dBm  ");
  EXPECT_EQ(FieldCells(*run, 4).substr(0, 12), "-23.01 dBW  ");
  EXPECT_EQ(CursorCell(*run), std::make_pair(39, 2));
  EXPECT_DOUBLE_EQ(run->fieldValue(3, 2), 0.005);
  EXPECT_EQ(run->machine.beeps, 0u);
  auto closed = RunScript("3<Home><Del><Del><Del><Del><Del><Del><Del>5 mW<Enter><Esc>");
  EXPECT_EQ(closed->state.Menu.MenuSelection, 3);
  EXPECT_TRUE(closed->attrsAre(10, 17, 61, 0x3F));
  for (int row = 17; row <= 22; ++row) {
    EXPECT_EQ(closed->bytes(10, row, 61), std::string(61, ' '));
    EXPECT_TRUE(closed->attrsAre(10, row, 61, 0x3F));
  }
}

TEST(ConversionForm, OpeningDrawsFrameLimitsLabelsValuesAndHighlight) {
  auto run = RunScript("4");
  EXPECT_EQ(run->charAt(11, 17), 0xC9);
  EXPECT_EQ(run->charAt(69, 22), 0xBC);
  EXPECT_EQ(run->charAt(11, 19), 0xBA);
  EXPECT_EQ(run->bytes(13, 18, 13), "2E-11 to 2E09");
  EXPECT_EQ(run->bytes(27, 19, 16), "...... Impedance");
  EXPECT_EQ(run->bytes(27, 21, 17), "Power ref to 1 W ");
  EXPECT_EQ(run->bytes(56, 21, 12), "Esc for menu");
  EXPECT_TRUE(run->attrsAre(56, 21, 12, 0x2E));
  EXPECT_EQ(Field(*run, 2), "1.000 V");
  EXPECT_EQ(Field(*run, 3), "50.00 \xEA");
  EXPECT_EQ(Field(*run, 4), "13.01 dBm");
  EXPECT_EQ(CursorCell(*run), std::make_pair(36, 2));
  EXPECT_TRUE(run->attrsAre(44, 18, 24, 0x1F));
  EXPECT_TRUE(run->attrsAre(44, 19, 24, 0x2F));
  EXPECT_TRUE(run->attrsAre(44, 20, 24, 0x2F));
  EXPECT_EQ(run->screen().cursor.startLine, 6);
}

TEST(ConversionForm, OpeningConversionFiveRereadsItsShownVoltage) {
  auto run = RunScript("5");
  EXPECT_EQ(Field(*run, 2), "273.9 mV");
  EXPECT_EQ(Field(*run, 4), "0.0012 dBm");
}

TEST(ConversionForm, RowsWrapOverTheEditableFields) {
  const std::tuple<const char*, int> cases[] = {
      {"7<Down>", 3}, {"7<Down><Down>", 2},       {"7<Up>", 3},
      {"A<Up>", 3},   {"B<Down><Down>", 2},       {"C<Up><Up>", 2},
      {"1<Up>", 4},   {"8<Down><Down><Down>", 2}, {"6<KpUp>", 4},
  };
  for (auto [script, row] : cases) {
    auto run = RunScript(script);
    EXPECT_EQ(run->state.Form.CurrentRow, row) << script;
    EXPECT_TRUE(run->attrsAre(44, row + kScreenRow, 24, 0x1F)) << script;
  }
}

TEST(ConversionForm, UnitLettersOnlyInFieldOneOfPowersAndVoltages) {
  const std::tuple<const char*, const char*> cases[] = {
      {"3<Home>uWV", "\xE6W.000 W"},       // V is no watt letter
      {"4<Home>uWV", "\xE6V.000 V"},       // W is no volt letter
      {"3<Down><Home>uWkm", "30.00 dBm"},  // no unit letters in field 2
      {"1<Home>kmupe", "E1.000"},          // e shows as E, letters refused
      {"3<Home>e", "E1.000 W"},
      // A µ key's micro sign, or a Greek mu, is the key u.
      {"3<Home>\xC2\xB5W", "\xE6W.000 W"},
      {"5<Home><Ins>\xCE\xBC", "\xE6 273.9 mV"},
      {"3<Down><Home>\xC2\xB5", "30.00 dBm"},
  };
  for (auto [script, shown] : cases) {
    auto run = RunScript(script);
    const int row = run->state.Form.CurrentRow;
    EXPECT_EQ(Field(*run, row), shown) << script;
  }
}

// Typed as a European keyboard types it, 5 µW is five microwatts, not watts.
TEST(ConversionForm, ATypedMicroSignIsTheMicroPrefix) {
  auto run = RunScript("3" + Clear(8) + "5 \xC2\xB5W<Enter>");
  EXPECT_EQ(Field(*run, 2), "5 \xE6W");
  EXPECT_EQ(FieldCells(*run, 3).substr(0, 12), "-23.01 dBm  ");
  EXPECT_EQ(FieldCells(*run, 4).substr(0, 12), "-53.01 dBW  ");
  EXPECT_DOUBLE_EQ(run->fieldValue(3, 2), 5e-6);
  EXPECT_EQ(run->machine.beeps, 0u);
}

std::string Rights(int n) {
  std::string keys;
  for (int i = 0; i < n; ++i) keys += "<Right>";
  return keys;
}

TEST(ConversionForm, OverwriteStopsAdvancingAtColumnFiftySix) {
  // From column 52 seven characters fill 52..56, then replace 56 twice.
  auto run = RunScript("1<Home>" + Rights(17) + "1234567");
  EXPECT_EQ(FieldCells(*run, 2).substr(17, 7), "12347  ");
  EXPECT_EQ(CursorCell(*run), std::make_pair(56, 2));
}

TEST(ConversionForm, InsertShiftsTheFieldAndLosesColumnFiftySeven) {
  // 8 at column 57 and 9 at 58, then a character inserted at 35.
  auto run = RunScript("1<Home>" + Rights(22) + "8<Right>9<Home><Ins>7");
  EXPECT_EQ(FieldCells(*run, 2), "7 1.000" + std::string(16, ' ') + "9");
  EXPECT_EQ(CursorCell(*run), std::make_pair(36, 2));
  EXPECT_EQ(run->screen().cursor.startLine, 2);
  EXPECT_EQ(run->screen().cursor.endLine, 15);
}

TEST(ConversionForm, DeleteBackspaceAndCursorLimits) {
  auto del = RunScript("1<Home><Del>");
  EXPECT_EQ(FieldCells(*del, 2), "1.000                   ");
  auto emptied = RunScript("1" + Clear(8));
  EXPECT_EQ(FieldCells(*emptied, 2), std::string(24, ' '));
  auto back = RunScript("1<Home><Backspace><Left>");
  EXPECT_EQ(FieldCells(*back, 2).substr(0, 7), " 1.000 ");
  EXPECT_EQ(CursorCell(*back), std::make_pair(35, 2));
  EXPECT_EQ(CursorCell(*RunScript("1" + Rights(30))), std::make_pair(58, 2));
  auto bs = RunScript("1<End><Backspace>");
  EXPECT_EQ(Field(*bs, 2), "1.00");
}

TEST(ConversionForm, EndGoesJustAfterTheLastShownCharacter) {
  const std::tuple<const char*, int> cases[] = {
      {"1<Down><End>", 35 + 9},  // " 0.000 dB" ends after the B
      {"3<End>", 35 + 8},        // " 1.000 W" ends after the W
      {"1<End>", 35 + 6},        // " 1.000" after the last digit
  };
  for (auto [script, column] : cases)
    EXPECT_EQ(CursorCell(*RunScript(script)).first, column) << script;
  EXPECT_EQ(CursorCell(*RunScript("1" + Clear(8) + "<End>")).first, 35);
}

TEST(ConversionForm, EnterWithoutAChangeDoesNothing) {
  auto run = RunScript("4<Enter>");
  EXPECT_EQ(run->machine.beeps, 0u);
  EXPECT_EQ(run->state.Form.EditedFlag, 0);
  // An unchanged rejected entry is not re-judged either.
  auto rejected = RunScript("6" + Clear(8) + "1.000<Enter><Enter><Enter>");
  EXPECT_EQ(rejected->machine.beeps, 1u);
}

TEST(ConversionForm, InsertModeAndItsCursorCarryIntoTheNextForm) {
  auto run = RunScript("1<Ins><Esc>2");
  EXPECT_EQ(run->state.Form.Mode, EditMode::Insert);
  EXPECT_EQ(run->screen().cursor.startLine, 2);
  EXPECT_EQ(run->screen().cursor.endLine, 15);
  auto back = RunScript("1<Ins><Ins><Esc>2");
  EXPECT_EQ(back->screen().cursor.startLine, 6);
}

TEST(ConversionForm, EscDiscardsAnUnconfirmedEntry) {
  auto run = RunScript("3" + Clear(8) + "7 kW<Esc>3");
  EXPECT_EQ(Field(*run, 2), "1.000 W");
  EXPECT_DOUBLE_EQ(run->fieldValue(3, 2), 1.0);
}

TEST(ConversionForm, ValuesPersistAcrossVisits) {
  auto run = RunScript("3" + Clear(8) + "2 kW<Enter><Esc>1<Esc>3");
  EXPECT_EQ(Field(*run, 2), "2.000 kW");
  EXPECT_EQ(Field(*run, 3), "63.01 dBm");
}

TEST(ConversionForm, ReopeningAfterAHugeReturnLossBeepsAndKeepsTheVswr) {
  auto run = RunScript("6<Down><Down>" + Clear(8) + "300<Enter><Esc>6");
  EXPECT_EQ(run->machine.beeps, 1u);
  EXPECT_EQ(Field(*run, 2), "1.000");
  EXPECT_GT(run->fieldValue(6, 2), 1.0);
  EXPECT_LT(run->fieldValue(6, 2), 1.0 + 1e-14);
  EXPECT_EQ(Field(*run, 4), "300.0 dB");
  EXPECT_EQ(CursorCell(*run), std::make_pair(41, 2));
}

// A tap on another field's row, inside the frame, moves there as Up and
// Down do, the edited field recalculated first; the rows of computed results,
// the frame's other rows, the margin and the menu above take no tap.
TEST(ConversionForm, ATapOnAFieldsRowMovesThereAsUpAndDownDo) {
  using testing::Tap;
  struct Case {
    const char* before;
    Tap tap;
    const char* after;
    const char* sameAs;
  };
  const Case cases[] = {
      {"3", {30, 19}, "", "3<Down>"},
      {"3", {12, 20}, "", "3<Down><Down>"},      // window column 3, row 4
      {"3<Down>", {11, 18}, "", "3<Down><Up>"},  // on the frame's left edge
      {"3<Down>", {69, 18}, "", "3<Down><Up>"},  // and its right
      {"3100<Del><Del>", {30, 19}, "", "3100<Del><Del><Down>"},
      {"6<Down><Down>", {40, 18}, "<Home>14<Enter>", "6<Down><Down><Up><Up><Home>14<Enter>"},
      {"3", {30, 19}, "10<Enter>", "3<Down>10<Enter>"},
      {"3100", {30, 18}, "", "3100"},  // its own row: nothing, not even a recalculation
      {"7", {30, 20}, "", "7"},        // field 3 of conversion 7 is a result
      {"3", {10, 19}, "", "3"},        // the margin
      {"3", {70, 19}, "", "3"},
      {"3", {30, 17}, "", "3"},  // the frame's top
      {"3", {30, 21}, "", "3"},  // the row of the caption and the Esc hint
      {"3", {20, 8}, "", "3"},   // menu line (3) above the form
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.before) + " tap " + std::to_string(c.tap.column) + "," +
                 std::to_string(c.tap.row) + " " + c.after);
    auto tapped = testing::RunWithTaps({c.before, c.tap, c.after});
    auto typed = RunScript(c.sameAs);
    EXPECT_TRUE(tapped->screen() == typed->screen());
    EXPECT_EQ(tapped->machine.beeps, typed->machine.beeps);
  }
}

}  // namespace
}  // namespace logarix::conversions
