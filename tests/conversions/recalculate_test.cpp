#include "conversions/recalculate.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "conversions/catalogue.h"
#include "conversions/form_state.h"
#include "conversions/format_value.h"
#include "platform/headless.h"
#include "platform/program_end.h"
#include "screen/screen.h"
#include "shell/menu_state.h"

namespace logarix::conversions {
namespace {

constexpr std::uint8_t kAttrForm = 0x2F;

// The form window of a conversion drawn as the form draws it, and entries
// confirmed in it as Enter does after typing: the field's text replaced,
// then Recalculate with the traps live.
class Recalculation : public ::testing::Test {
 protected:
  void SetUp() override {
    machine.enterTextMode();
    screen::Screen = {};
    Form = {};
    shell::Menu = {};
    ResetCatalogue();
  }

  void Open(int conversion) {
    screen::SetWindow(10, 17, 70, 22);
    screen::Screen.TextAttr = kAttrForm;
    screen::ClearWindow();
    for (std::uint8_t row = kFirstFieldRow; row <= kLastFieldRow; ++row) {
      const ValueText text = FormatValue(FieldValue(conversion, row), DisplayCode(conversion, row));
      screen::PutText(35, row, text.view().substr(0, 22));
      screen::PutText(18, row, Label(conversion, row));
      screen::PutText(4, row, LimitsText(conversion, row));
    }
    shell::Menu.ActiveConversion = shell::Menu.MenuSelection =
        static_cast<std::uint8_t>(conversion);
    Form.CurrentRow = kFirstFieldRow;
    Recalc();
  }

  void Enter(int row, std::string_view text) {
    Form.CurrentRow = static_cast<std::uint8_t>(row);
    std::string cells(text);
    cells.resize(24, ' ');
    screen::PutText(35, Form.CurrentRow, cells);
    Form.EditedFlag = 1;
    Recalc();
  }

  void Recalc() {
    beepsBefore = machine.beeps;
    ASSERT_EQ(platform::RunGuarded([] { Recalculate(shell::Menu.MenuSelection); }).code, 0);
  }
  unsigned Beeps() const { return machine.beeps - beepsBefore; }

  // Window cells, as code page bytes.
  std::string Cells(int column, int row, int count) const {
    std::string out;
    for (int i = 0; i < count; ++i)
      out += static_cast<char>(machine.video.page[2 * ((16 + row - 1) * 80 + 9 + column - 1 + i)]);
    return out;
  }
  // The value text of a row (columns 35 to 58) without its trailing blanks.
  std::string Shown(int row) const {
    std::string text = Cells(35, row, 24);
    return text.erase(text.find_last_not_of(' ') + 1);
  }
  std::string ScreenLimits() const { return Cells(4, 3, 13); }

  double Value(int row) const { return FieldValue(shell::Menu.MenuSelection, row); }

  platform::HeadlessMachine machine{{}, {}};
  platform::MachineInUse inUse{machine};
  unsigned beepsBefore = 0;
};

// The value agrees with the decimal as far as its digits go: rounded to as
// many decimals, it gives the same text.
void ExpectDigits(double value, std::string_view digits) {
  const std::size_t point = digits.find('.');
  const int decimals =
      point == std::string_view::npos ? 0 : static_cast<int>(digits.size() - point - 1);
  EXPECT_EQ(FixedPointText(value, 0, decimals).view(), digits);
}

// --- Entry, limits and units ---------------------------------------------

TEST_F(Recalculation, LimitsAreInclusive) {
  Open(6);
  for (const char* text : {"1.001", "300"}) {
    Enter(2, text);
    EXPECT_EQ(Beeps(), 0u) << text;
  }
  for (const char* text : {"1.000", "300.1"}) {
    Enter(2, text);
    EXPECT_EQ(Beeps(), 1u) << text;
  }
  EXPECT_EQ(Value(2), 300);
}

struct StoredEntry {
  int conversion;
  int row;
  const char* text;
  double stored;
};

constexpr StoredEntry kStoredEntries[] = {
    {1, 2, "1,000", 1000},
    {1, 2, "1,0,0", 100},
    {3, 2, "5 mW", 0.005},
    {3, 2, "5 MW", 5e6},
    {3, 2, "2.5E3 \xE6W", 0.0025},
    {3, 2, "5 m", 5},
    {3, 2, "5 W", 5},
    {3, 2, "5 pW", 5e-12},
    {4, 2, "2 kV", 2000},
    {4, 2, "3 \xE6V", 3e-6},
    {4, 2, "3 \xE6", 3},
    {5, 2, "20 mV", 0.02},
    {1, 2, "5 mW", 5},
    {6, 2, "2 kV", 2},
    {8, 4, "100 mV", 100},
    {1, 2, "5E", 5},
    {1, 2, "5.", 5},
    {1, 2, "5E-", 5},
    {1, 2, "5", 5},
    {1, 3, "-3.5E-2", -0.035},
    {10, 2, "1,000.5", 1000.5},
};

TEST_F(Recalculation, StoresTheEntryScaledByItsSuffix) {
  for (const StoredEntry& e : kStoredEntries) {
    ResetCatalogue();
    Open(e.conversion);
    Enter(e.row, e.text);
    EXPECT_EQ(Beeps(), 0u) << e.text;
    EXPECT_DOUBLE_EQ(FieldValue(e.conversion, e.row), e.stored) << e.conversion << ": " << e.text;
  }
}

TEST_F(Recalculation, RejectsWhatIsNoNumberOrOutOfRange) {
  for (const char* text : {"-", "", "12-3", "1 000", "1E309", "1E4998", "2E16", ",,,"}) {
    Open(1);
    Enter(2, text);
    EXPECT_EQ(Beeps(), 1u) << '"' << text << '"';
    EXPECT_EQ(Value(2), 1.0) << text;
  }
  Open(4);
  Enter(2, "1E308 MV");  // too large only after scaling
  EXPECT_EQ(Beeps(), 1u);
  EXPECT_EQ(Value(2), 1.0);
}

TEST_F(Recalculation, RejectsOneEnormousNumberInEveryEditableField) {
  for (int conversion = 1; conversion <= kConversionCount; ++conversion) {
    Open(conversion);
    for (int row = kFirstFieldRow; row <= kLastFieldRow; ++row) {
      if (LimitsText(conversion, row).find('t') == std::string_view::npos) continue;
      const double before = Value(row);
      Enter(row, "1E309");
      EXPECT_EQ(Beeps(), 1u) << conversion << "/" << row;
      EXPECT_EQ(Value(row), before) << conversion << "/" << row;
    }
  }
}

TEST_F(Recalculation, ARejectedEntryShowsTheOldValueWithTheCursorAfterIt) {
  Open(3);
  Enter(2, "5 mW");
  Enter(2, "1E11");
  EXPECT_EQ(Beeps(), 1u);
  EXPECT_EQ(Cells(35, 2, 24), std::string(" 5.000 mW  ") + std::string(13, ' '));
  EXPECT_EQ(Form.CursorColumn, 35 + 11 - 2);
  EXPECT_EQ(Form.EditedFlag, 0);
  // The others are recomputed from the old value.
  EXPECT_EQ(Shown(3), " 6.990 dBm");
  EXPECT_EQ(Shown(4), "-23.01 dBW");
}

TEST_F(Recalculation, AnAcceptedEntryKeepsItsTextAndReformatsTheOthers) {
  Open(4);
  Form.CursorColumn = 40;
  Enter(2, "2 kV");
  EXPECT_EQ(Beeps(), 0u);
  EXPECT_EQ(Shown(2), "2 kV");
  EXPECT_EQ(Shown(3), " 50.00 \xEA");
  EXPECT_EQ(Shown(4), " 79.03 dBm");
  EXPECT_EQ(Form.CursorColumn, 40);
  EXPECT_EQ(Form.EditedFlag, 0);
}

TEST_F(Recalculation, OpeningAFormReadsFieldOneBackFromItsDisplay) {
  Open(6);
  Enter(4, "300");
  EXPECT_EQ(Shown(2), " 1.000");
  const double vswr = Value(2);
  EXPECT_GT(vswr, 1.0);
  EXPECT_LT(vswr, 1.0 + 3e-15);
  Open(6);  // 1.000 is below the minimum 1.001
  EXPECT_EQ(Beeps(), 1u);
  EXPECT_EQ(Value(2), vswr);
  EXPECT_EQ(Shown(2), " 1.000");
  ExpectDigits(Value(4), "300.0");
}

// --- Conversions 1 to 6 ---------------------------------------------------

TEST_F(Recalculation, VoltageRatio) {
  Open(1);
  Enter(2, "10");
  ExpectDigits(Value(3), "20.0000");
  ExpectDigits(Value(4), "2.302585");
  EXPECT_EQ(Shown(3), " 20.00 dB");
  Enter(3, "6");
  ExpectDigits(Value(2), "1.995262");
  ExpectDigits(Value(4), "0.690776");
  Enter(4, "1");
  ExpectDigits(Value(3), "8.685890");
  ExpectDigits(Value(2), "2.718282");
  Enter(2, "0.5");
  ExpectDigits(Value(3), "-6.0206");
  Enter(4, "35");  // computed values are stored beyond their limits
  EXPECT_EQ(FixedPointText(Value(2) / 1e15, 0, 3).view(), "1.586");
}

TEST_F(Recalculation, PowerRatio) {
  Open(2);
  Enter(2, "2");
  ExpectDigits(Value(3), "3.0103");
  ExpectDigits(Value(4), "0.346574");
  Enter(3, "3");
  ExpectDigits(Value(2), "1.995262");
  ExpectDigits(Value(4), "0.345388");
}

TEST_F(Recalculation, PowerLevels) {
  Open(3);
  EXPECT_EQ(Shown(2), " 1.000 W");
  EXPECT_EQ(Value(3), 30);
  EXPECT_EQ(Value(4), 0);
  EXPECT_EQ(Shown(3), " 30.00 dBm");
  EXPECT_EQ(Shown(4), " 0.000 dBW");
  Enter(2, "5 mW");
  ExpectDigits(Value(3), "6.9897");
  ExpectDigits(Value(4), "-23.0103");
  EXPECT_EQ(Shown(2), "5 mW");
  Enter(4, "10");
  ExpectDigits(Value(3), "40.0000");
  ExpectDigits(Value(2), "10.0000");
  EXPECT_EQ(Value(4), 10);  // stored again as (30 + 10) - 30
  EXPECT_EQ(Shown(2), " 10.00 W");
}

TEST_F(Recalculation, VoltsAcrossAnImpedance) {
  Open(4);
  ExpectDigits(Value(4), "13.0103");
  EXPECT_EQ(Cells(35, 5, 12), "-16.99 dBW  ");
  Enter(4, "0");
  ExpectDigits(Value(2), "0.223607");
  EXPECT_EQ(Cells(35, 5, 12), "-30.00 dBW  ");
  Enter(2, "1");
  Enter(3, "600");  // only the impedance changes: the level follows
  EXPECT_EQ(Value(2), 1.0);
  ExpectDigits(Value(4), "2.21849");
  Enter(3, "1E5");
  Enter(4, "200");
  EXPECT_EQ(FixedPointText(Value(2) / 1e11, 0, 6).view(), "1.000000");
}

TEST_F(Recalculation, DbMillivoltIn75Ohms) {
  Open(5);  // 273.9 mV read back as 0.2739 V
  EXPECT_EQ(Value(2), 0.2739);
  ExpectDigits(Value(4), "0.001228");
  ExpectDigits(Value(3), "48.751228");
  Enter(4, "0");
  ExpectDigits(Value(2), "0.273861");
  ExpectDigits(Value(3), "48.75");
  Enter(3, "60");
  ExpectDigits(Value(4), "11.25");
  ExpectDigits(Value(2), "1.000071");
}

TEST_F(Recalculation, Vswr) {
  Open(6);
  Enter(2, "1.1");
  ExpectDigits(Value(3), "0.047619");
  ExpectDigits(Value(4), "26.4444");
  EXPECT_EQ(Cells(35, 5, 12), " 0.0099 dB  ");
  Enter(2, "2");
  ExpectDigits(Value(3), "0.333333");
  ExpectDigits(Value(4), "9.5424");
  EXPECT_EQ(Cells(35, 5, 12), " 0.5115 dB  ");
  Enter(3, "0.5");
  ExpectDigits(Value(2), "3.000000");
  ExpectDigits(Value(4), "6.0206");
  EXPECT_EQ(Cells(35, 5, 12), " 1.249 dB   ");
  Enter(4, "20");
  ExpectDigits(Value(2), "1.222222");
  ExpectDigits(Value(3), "0.100000");
  EXPECT_EQ(Cells(35, 5, 12), " 0.0436 dB  ");
  Enter(4, "0.001");  // stored beyond the limits of fields 1 and 2
  ExpectDigits(Value(2), "17371.8");
  ExpectDigits(Value(3), "0.999885");
}

// --- Conversions 7 to 12 --------------------------------------------------

TEST_F(Recalculation, ExtraLossDueToVswr) {
  Open(7);
  ExpectDigits(Value(4), "1.00364");
  EXPECT_EQ(Cells(35, 5, 12), " 1.079:1    ");
  Enter(3, "1");
  ExpectDigits(Value(4), "1.00364");
  Enter(2, "2");
  Enter(3, "2");
  ExpectDigits(Value(4), "2.3150");
  Enter(3, "10");
  ExpectDigits(Value(4), "10.5067");
}

TEST_F(Recalculation, NoiseFigureFactorAndTemperature) {
  Open(8);
  Enter(2, "1");
  ExpectDigits(Value(3), "1.258925");
  ExpectDigits(Value(4), "75.0884");
  Enter(4, "75.0884");
  ExpectDigits(Value(2), "1.0000");
  EXPECT_EQ(Shown(3), " 1.259");
  ExpectDigits(Value(3), "1.2589255");
}

TEST_F(Recalculation, CascadedNoiseFigures) {
  Open(9);
  Enter(2, "1");
  EXPECT_EQ(Cells(35, 5, 12), " 1.300 dB   ");
  EXPECT_EQ(Shown(3), " 20.00 dB");
  EXPECT_EQ(Shown(4), " 10.00 dB");
  EXPECT_EQ(Value(2), 1);
  EXPECT_EQ(Value(3), 20);
  EXPECT_EQ(Value(4), 10);
}

TEST_F(Recalculation, PathLoss) {
  Open(10);
  ExpectDigits(Value(4), "92.442");
  EXPECT_EQ(ScreenLimits(), "0.0060 to 1E6");
  EXPECT_EQ(LimitsText(10, 3), "0.0060 to 1E6");
  Enter(2, "6000");
  EXPECT_EQ(ScreenLimits(), "0.0001 to 1E6");
  Enter(2, "60000");  // beyond the frequency's limits: the old 6000 MHz stays
  EXPECT_EQ(LimitsText(10, 3), "0.0001 to 1E6");
  Enter(2, "100");
  Enter(3, "0.006");
  Enter(2, "1");
  EXPECT_EQ(ScreenLimits(), "0.6000 to 1E6");
  EXPECT_EQ(Value(3), 0.6);
  EXPECT_EQ(Shown(3), " 0.600");
  ExpectDigits(Value(4), "28.005");  // 20 log 1 + 32.442 + 20 log 0.6
}

TEST_F(Recalculation, ParabolicDishGain) {
  Open(11);
  ExpectDigits(Value(4), "40.1116");
  EXPECT_EQ(Cells(35, 5, 12), " 1.620\xF8     ");
  EXPECT_EQ(ScreenLimits().substr(0, 6), "  0.69");
  Enter(3, "0.69");
  EXPECT_EQ(Beeps(), 0u);
  ExpectDigits(Value(3), "0.69444");
  EXPECT_EQ(Shown(3), "0.69");
  EXPECT_EQ(Shown(4), " 16.94 dBi");
}

TEST_F(Recalculation, YagiGain) {
  Open(12);
  ExpectDigits(Value(4), "11.4581");
  EXPECT_EQ(ScreenLimits(), " 0.52 to 52.1");
  EXPECT_EQ(LimitsText(12, 3), " 0.52 to 52.1");
  Enter(3, "52.1");  // passes the shown maximum, held to 25 wavelengths
  EXPECT_EQ(Beeps(), 0u);
  ExpectDigits(Value(3), "52.083");
  ExpectDigits(Value(4), "23.00");
  Enter(3, "0.52");
  ExpectDigits(Value(3), "0.5208");  // raised to a quarter wavelength
  ExpectDigits(Value(4), "7.68");
  Enter(2, "50");
  EXPECT_EQ(ScreenLimits(), " 1.50 to  100");
  Enter(2, "75");
  EXPECT_EQ(LimitsText(12, 3), " 1.00 to  100");
  Enter(2, "76");
  EXPECT_EQ(ScreenLimits(), " 0.99 to 98.7");
}

}  // namespace
}  // namespace logarix::conversions
