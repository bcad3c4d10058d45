#pragma once
// The recalculation cycle of the conversion form: the current field's text
// is read back from the screen, scaled by its unit prefix, checked against
// the field's limits and stored, or refused with a beep; then the
// conversion's step runs and the other fields are shown again.

#include "conversions/catalogue.h"
#include "conversions/form_state.h"
#include "platform/machine.h"
#include "screen/screen.h"

namespace logarix::conversions {

// Confirms the current field of the open form of a conversion (1..12).
void Recalculate(screen::ScreenState& Screen, FormState& Form, CatalogueState& Catalogue,
                 int conversion);

// The refusal tone: about 877 Hz for 0.4 s, blocking.
void Beep(platform::Machine& machine);

}  // namespace logarix::conversions
