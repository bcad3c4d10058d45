#include "help/help_viewer.h"

namespace logarix::help {

void ShowHelp() {}

}  // namespace logarix::help
