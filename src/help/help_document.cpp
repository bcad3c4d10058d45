#include "help/help_document.h"

namespace logarix::help {

bool BuildHelpDocument() { return true; }
void ReleaseHelpDocument() {}
bool HelpDocumentBuilt() { return false; }
std::string_view HelpLine(int) { return {}; }

}  // namespace logarix::help
