#pragma once
// What the help tests share: the merged document as plain strings, built
// and released again outside any run of the program.

#include <string>
#include <string_view>
#include <vector>

#include "help/help_document.h"

namespace logarix::help {

inline std::vector<std::string> MergedDocument() {
  std::vector<std::string> lines;
  HelpLineText* document = nullptr;
  if (!BuildHelpDocument(document)) return lines;
  for (int n = 0; n < kHelpLines; ++n) lines.emplace_back(HelpLine(document, n));
  ReleaseHelpDocument(document);
  return lines;
}

inline std::string Repeat(std::string_view keys, int times) {
  std::string script;
  for (int i = 0; i < times; ++i) script += keys;
  return script;
}

}  // namespace logarix::help
