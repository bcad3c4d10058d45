#pragma once
// The computation step of each conversion. A step runs after every entry
// has been stored or rejected, reads the edited row from the form state and
// derives the other fields of its conversion in the catalogue; some write an
// extra result on row 5 of the form, and the antenna steps rewrite the
// limits of their field 2. Every stored value is rounded to a double; the
// expressions between them are evaluated in extended precision.

#include <cstdint>
#include <string_view>

#include "conversions/catalogue.h"
#include "conversions/form_state.h"
#include "conversions/format_value.h"
#include "screen/screen.h"

namespace logarix::conversions {

inline constexpr std::uint8_t kExtraResultRow = 5;

// Level and ratio conversions 1 to 6.
void VoltageRatioStep(screen::ScreenState& Screen, const FormState& Form,
                      CatalogueState& Catalogue);
void PowerRatioStep(screen::ScreenState& Screen, const FormState& Form, CatalogueState& Catalogue);
void PowerLevelStep(screen::ScreenState& Screen, const FormState& Form, CatalogueState& Catalogue);
void VoltsAcrossZoStep(screen::ScreenState& Screen, const FormState& Form,
                       CatalogueState& Catalogue);
void DbMillivoltStep(screen::ScreenState& Screen, const FormState& Form, CatalogueState& Catalogue);
void VswrStep(screen::ScreenState& Screen, const FormState& Form, CatalogueState& Catalogue);

// Loss, noise and antenna conversions 7 to 12.
void ExtraLossStep(screen::ScreenState& Screen, const FormState& Form, CatalogueState& Catalogue);
void NoiseStep(screen::ScreenState& Screen, const FormState& Form, CatalogueState& Catalogue);
void CascadedNoiseStep(screen::ScreenState& Screen, const FormState& Form,
                       CatalogueState& Catalogue);
void PathLossStep(screen::ScreenState& Screen, const FormState& Form, CatalogueState& Catalogue);
void DishGainStep(screen::ScreenState& Screen, const FormState& Form, CatalogueState& Catalogue);
void YagiGainStep(screen::ScreenState& Screen, const FormState& Form, CatalogueState& Catalogue);

// An extra result at column 35 of row 5, its text cut to maxLength.
inline void ShowExtraResult(screen::ScreenState& Screen, double value, std::uint8_t code,
                            std::size_t maxLength = std::string_view::npos) {
  screen::PutText(Screen, kValueColumn, kExtraResultRow,
                  FormatValue(value, code).view().substr(0, maxLength));
}

}  // namespace logarix::conversions
