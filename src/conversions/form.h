#pragma once
// The conversion form: one conversion's three fields in a framed window,
// and the small editor that changes a field's text in its screen cells.

#include "conversions/catalogue.h"
#include "conversions/form_state.h"
#include "help/help_viewer.h"
#include "screen/screen.h"

namespace logarix::conversions {

// Runs the form of a conversion (1..12) until Esc: opens it, works its
// keys, closes it. F1 shows the help.
void ConversionForm(screen::ScreenState& Screen, help::HelpState& Help, FormState& Form,
                    CatalogueState& Catalogue, int conversion);

// A run whose screen nobody sees in colour (the calculator's, which reports
// the cells' characters) may leave the current row's highlight out.
enum class RowHighlight { Drawn, Left };

// The three parts. Opening draws the form and recalculates once; the key
// loop returns after Esc; closing clears the window.
void OpenConversionForm(screen::ScreenState& Screen, FormState& Form, CatalogueState& Catalogue,
                        int conversion);
void FormKeyLoop(screen::ScreenState& Screen, help::HelpState& Help, FormState& Form,
                 CatalogueState& Catalogue, int conversion,
                 RowHighlight highlight = RowHighlight::Drawn);
void CloseConversionForm(screen::ScreenState& Screen);

// Whether typing ch into the field on form row `row` of a conversion puts
// it into the field (any other key the form ignores).
bool FormAccepts(char ch, int conversion, int row);

// The field editor's two operations on the current field at CursorColumn.
void TypeChar(screen::ScreenState& Screen, FormState& Form, char ch);
void DeleteChar(screen::ScreenState& Screen, FormState& Form);

}  // namespace logarix::conversions
