#pragma once
// The program's state: every record that its subsystems keep for the whole
// run, as one plain value. The shell owns it and hands each subsystem the
// pieces it needs; a run starts on a fresh value. The software x87's flags and trap
// mask are the unit's own, as the hardware's are the processor's.

#include "conversions/catalogue.h"
#include "conversions/form_state.h"
#include "help/help_viewer.h"
#include "screen/screen.h"
#include "shell/menu_state.h"
#include "shell/start_up_state.h"

namespace logarix::shell {

struct ProgramState {
  screen::ScreenState Screen;  // the window, attribute and last key, and the machine of the run
  StartUpState StartUpData;    // what start-up found, for the title and the exit handler
  MenuState Menu;              // the selection and the two colour indexes
  help::HelpState Help;        // the help document and where the viewer stands
  conversions::CatalogueState Catalogue;  // the values and the rewritten limits
  conversions::FormState Form;            // the form's row, cursor and editing mode
};

}  // namespace logarix::shell
