#include "conversions/catalogue.h"

#include <gtest/gtest.h>

namespace logarix::conversions {
namespace {

TEST(Catalogue, LabelsAreSixteenCellsWithTheSubscriptTenGlyph) {
  EXPECT_EQ(Label(1, 3), ".. 20*Log\xA3 ratio");
  EXPECT_EQ(Label(2, 3), ".. 10*Log\xA3 ratio");
  EXPECT_EQ(Label(5, 3), "... dB mV in 75\xEA");
  for (int conversion = 1; conversion <= kConversionCount; ++conversion) {
    for (int row = kFirstFieldRow; row <= kLastFieldRow; ++row)
      EXPECT_EQ(Label(conversion, row).size(), 16u);
  }
}

TEST(Catalogue, ResultFieldsHaveBlankLimits) {
  const CatalogueState catalogue;
  for (int conversion : {7, 10, 11, 12})
    EXPECT_EQ(LimitsText(catalogue, conversion, 4), std::string(13, ' '));
  EXPECT_EQ(LimitsText(catalogue, 1, 4), "  -35 to +35");
  EXPECT_EQ(LimitsText(catalogue, 2, 4), "  -17 to +17");
}

TEST(Catalogue, AFreshStateRestoresValuesAndRewrittenLimits) {
  CatalogueState catalogue;
  FieldValue(catalogue, 3, 2) = 0.005;
  RewrittenLimits(catalogue, 12).chars[0] = 'x';
  EXPECT_EQ(LimitsText(catalogue, 12, 3), "x0.52 to 52.1");
  catalogue = {};
  EXPECT_EQ(FieldValue(catalogue, 3, 2), 1.0);
  EXPECT_EQ(FieldValue(catalogue, 5, 2), 0.27386);
  EXPECT_EQ(FieldValue(catalogue, 12, 4), 11.458);
  EXPECT_EQ(LimitsText(catalogue, 12, 3), " 0.52 to 52.1");
  EXPECT_EQ(LimitsText(catalogue, 10, 3), "0.0060 to 1E6");
  EXPECT_EQ(LimitsText(catalogue, 11, 3), "  0.69 to 100");
}

TEST(Catalogue, UnitsAndSuffixesInCodePage437) {
  EXPECT_EQ(DisplayUnit(3), " \xE6W");
  EXPECT_EQ(DisplayUnit(10), " \xE6V ");
  EXPECT_EQ(DisplayUnit(19), " \xEA  ");
  EXPECT_EQ(DisplayUnit(20), "");
  EXPECT_EQ(DisplayUnit(21), "\xF8 ");
  EXPECT_EQ(WattSuffix(4), "\xE6W");
  EXPECT_EQ(VoltSuffix(6), "pV");
  EXPECT_EQ(SuffixMultiplier(6), 1e-12);
  EXPECT_EQ(SuffixMultiplier(7), 1.0);
}

TEST(Catalogue, CaptionsEndInColumn34) {
  for (int conversion : {4, 6, 7, 9, 11}) {
    const FormCaption caption = Caption(conversion);
    EXPECT_EQ(caption.row, 5);
    EXPECT_EQ(caption.column + caption.text.size() - 1, 34u) << conversion;
  }
  EXPECT_EQ(Caption(10).text, "Isotropic antenna");
  EXPECT_TRUE(Caption(1).text.empty());
  EXPECT_EQ(MenuLine(5).substr(0, 20), "(5) dB mV in  75 \xEA  ");
}

}  // namespace
}  // namespace logarix::conversions
