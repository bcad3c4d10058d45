#pragma once
// The help document written out as the text file LOGARIX.DOC.

#include <cstdint>
#include <string_view>

#include "help/help_document.h"
#include "platform/machine.h"

namespace logarix::help {

inline constexpr std::string_view kExportFileName = "LOGARIX.DOC";  // in the current directory
inline constexpr int kExportLineBytes = kHelpLineLength + 2;        // the line, CR, LF
inline constexpr int kExportBytes = kHelpLines * kExportLineBytes;  // 12,956
inline constexpr std::uint64_t kFullDiskClusters = 22;  // free clusters at which nothing is written

// Writes all lines, each with CR LF, replacing an older file; does nothing
// when the disk is nearly full. Says nothing either way.
void ExportHelpDocument(platform::Machine& machine, const HelpLineText* HelpDocument);

}  // namespace logarix::help
