// Output that cannot be written, in every mode that writes to standard
// output: a full device or a closed descriptor is named on standard error
// and ends with status 1, never as a success.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/process.h"

namespace logarix::cli {
namespace {

// The program with standard output closed: its status and standard error.
testing::ProcessResult RunWithOutputClosed(const std::string& arguments) {
  const char* binary = std::getenv("LOGARIX_BINARY");
  EXPECT_NE(binary, nullptr);
  if (!binary) return {};
  const std::string err = ::testing::TempDir() + "/logarix-closed-" + std::to_string(getpid());
  const int raw =
      std::system((std::string(binary) + " " + arguments + " </dev/null >&- 2> " + err).c_str());
  testing::ProcessResult r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.err = testing::ReadWholeFile(err);
  std::remove(err.c_str());
  return r;
}

TEST(LostOutput, EveryModeNamesItAndFails) {
  const struct {
    const char* arguments;
    const char* err;  // with the reason after it
  } cases[] = {
      {"--keys 3", "logarix: --keys: cannot write the screen: "},
      {"--keys 3 --dump json", "logarix: --keys: cannot write the screen: "},
      {"--keys '<F1>w<PgDn>'", "logarix: --keys: cannot write the screen: "},
      {"--help", "logarix: --help: cannot write the help: "},
      {"-h", "logarix: --help: cannot write the help: "},
      {"--version", "logarix: --version: cannot write the version: "},
      {"--calc 3 1=5", "logarix: --calc: cannot write the results: "},
      {"--calc - --json", "logarix: --calc: cannot write the results: "},
  };
  for (const auto& c : cases) {
    const std::string input = "3 1=5\n";
    const testing::ProcessResult full = testing::RunLogarix(c.arguments, input, "/dev/full");
    EXPECT_EQ(full.status, 1) << c.arguments;
    EXPECT_EQ(full.err, std::string(c.err) + "No space left on device\n");
    const testing::ProcessResult closed = RunWithOutputClosed(c.arguments);
    EXPECT_EQ(closed.status, 1) << c.arguments;
    EXPECT_EQ(closed.err, std::string(c.err) + "Bad file descriptor\n");
  }
  // The program's own status says more than the lost screen.
  const testing::ProcessResult mono =
      testing::RunLogarix("--keys '' --display mono", "", "/dev/full");
  EXPECT_EQ(mono.status, 4);
  EXPECT_EQ(mono.err, "logarix: --keys: cannot write the screen: No space left on device\n");
  // Written in full, each ends as before.
  for (const char* arguments : {"--keys 3", "--help", "--version"})
    EXPECT_EQ(testing::RunLogarix(arguments).status, 0) << arguments;
}

}  // namespace
}  // namespace logarix::cli
