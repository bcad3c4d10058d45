#include "help/help_export.h"

#include <array>

namespace logarix::help {

static_assert(kExportBytes == 12956);

void ExportHelpDocument(platform::Machine& machine, const HelpLineText* HelpDocument) {
  if (machine.freeClusters() <= kFullDiskClusters) return;
  std::array<char, kExportBytes> text;
  char* out = text.data();
  for (int n = 0; n < kHelpLines; ++n) {
    for (char c : HelpLine(HelpDocument, n)) *out++ = c;
    *out++ = '\r';
    *out++ = '\n';
  }
  // The viewer shows no message whatever happened: a file that could not be
  // written stays as it was, and the user may press W again.
  machine.writeFile(kExportFileName, text);
}

}  // namespace logarix::help
