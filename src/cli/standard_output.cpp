#include "cli/standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace logarix::cli {

bool FinishStandardOutput(std::string_view option, std::string_view what, int writeError) {
  if (std::fflush(stdout) != 0 && writeError == 0) writeError = errno;
  if (std::fclose(stdout) != 0 && writeError == 0) writeError = errno;
  if (writeError == 0) return true;
  std::fprintf(stderr, "logarix: %.*s: cannot write %.*s: %s\n", static_cast<int>(option.size()),
               option.data(), static_cast<int>(what.size()), what.data(),
               std::strerror(writeError));
  return false;
}

bool WriteStandardOutput(std::string_view option, std::string_view what, std::string_view text) {
  // Nothing to write loses nothing, also where standard output is closed.
  if (text.empty()) return true;
  const int writeError =
      std::fwrite(text.data(), 1, text.size(), stdout) != text.size() ? errno : 0;
  return FinishStandardOutput(option, what, writeError);
}

}  // namespace logarix::cli
