#pragma once
// The twelve conversions: menu lines, fields with labels, limits, display
// codes and values, the unit tables and the form captions. Everything is
// constant except the field values and the three rewritable limits texts,
// which persist for the run in the catalogue's state.

#include <array>
#include <cstdint>
#include <string_view>

#include "screen/short_text.h"

namespace logarix::conversions {

inline constexpr int kConversionCount = 12;
inline constexpr int kFirstFieldRow = 2;  // fields 1..3 stand on form rows 2..4
inline constexpr int kLastFieldRow = 4;

// Display codes.
inline constexpr std::uint8_t kCodeWatts = 1, kCodeVolts = 8, kCodeDecibels = 11, kCodeDbm = 12,
                              kCodeDbw = 13, kCodeDbi = 14, kCodeOhms = 15, kCodePlain = 16,
                              kCodeDegrees = 17, kCodeRatio = 18;

// The antenna conversions 10 to 12 rewrite the limits of their field 2.
inline constexpr int kFirstRewritingConversion = 10;
inline constexpr int kRewrittenLimitsRow = 3;
inline constexpr int kRewritingConversions = kConversionCount - kFirstRewritingConversion + 1;

using FieldValues = std::array<std::array<double, 3>, kConversionCount>;
using RewrittenLimitsTexts = std::array<screen::ShortText<13>, kRewritingConversions>;
extern const FieldValues kInitialFieldValues;
extern const RewrittenLimitsTexts kInitialRewrittenLimits;

// The mutable part, kept small, as a batch of calculations copies it for
// each: the values by conversion and field, and the three limits texts
// that are rewritten. A fresh one holds the values the program starts with.
struct CatalogueState {
  FieldValues FieldValue = kInitialFieldValues;
  RewrittenLimitsTexts RewrittenLimits = kInitialRewrittenLimits;
};

// Read access by conversion (1..12) and form row (2..4); not checked.
std::string_view Label(int conversion, int row);  // 16 characters
std::string_view LimitsText(const CatalogueState& Catalogue, int conversion,
                            int row);  // current text; blanks for a result
std::uint8_t DisplayCode(int conversion, int row);
inline double& FieldValue(CatalogueState& Catalogue, int conversion, int row) {
  return Catalogue.FieldValue[conversion - 1][row - kFirstFieldRow];
}
inline double FieldValue(const CatalogueState& Catalogue, int conversion, int row) {
  return Catalogue.FieldValue[conversion - 1][row - kFirstFieldRow];
}

// The limits of field 2 of conversion 10, 11 or 12, to be rewritten.
inline screen::ShortText<13>& RewrittenLimits(CatalogueState& Catalogue, int conversion) {
  return Catalogue.RewrittenLimits[conversion - kFirstRewritingConversion];
}

// Menu line 1..6, 65 characters.
std::string_view MenuLine(int line);

// DisplayUnitTable entry 1..22.
std::string_view DisplayUnit(int entry);

// Input suffixes 1..6 and SuffixMultipliers 1..7.
std::string_view VoltSuffix(int index);
std::string_view WattSuffix(int index);
double SuffixMultiplier(int index);

// A conversion's form caption: text and its window column and row; the text
// is empty for conversions without one.
struct FormCaption {
  std::string_view text;
  std::uint8_t column = 0;
  std::uint8_t row = 0;
};
FormCaption Caption(int conversion);

}  // namespace logarix::conversions
