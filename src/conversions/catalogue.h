#pragma once
// The twelve conversions: menu lines, fields with labels, limits, display
// codes and values, the unit tables and the form captions. Everything is
// constant except the field values and the three rewritable limits texts,
// which persist for the run.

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

// The mutable part, indexed [conversion 1..12][row 2..4] (index 0 and rows
// 0, 1 unused, so that conversion and row numbers index directly).
struct CatalogueState {
  std::array<std::array<double, 5>, kConversionCount + 1> FieldValue{};
  std::array<std::array<screen::ShortText<13>, 5>, kConversionCount + 1> LimitsText{};
};

inline CatalogueState Catalogue;

// Values and rewritable limits back to their initial contents: all of them,
// or those of one conversion.
void ResetCatalogue();
void ResetConversion(int conversion);

// Read access by conversion (1..12) and form row (2..4); not checked.
std::string_view Label(int conversion, int row);       // 16 characters
std::string_view LimitsText(int conversion, int row);  // current text; blanks for a result
std::uint8_t DisplayCode(int conversion, int row);
inline double& FieldValue(int conversion, int row) {
  return Catalogue.FieldValue[conversion][row];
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
