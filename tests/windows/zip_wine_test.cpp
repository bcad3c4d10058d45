// What Windows users download: the zip holds the program, the README and
// the licence, and the program from it runs and checks itself whole.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/process.h"
#include "windows/wine.h"

namespace logarix::windows {
namespace {

using testing::ProcessResult;
using testing::ReadWholeFile;
using testing::RunProgram;

class WindowsZip : public ::testing::Test {
 protected:
  void SetUp() override { LOGARIX_NEEDS_WINE(); }
};

TEST_F(WindowsZip, HoldsTheProgramTheReadmeAndTheLicence) {
  const std::filesystem::path build = std::filesystem::path(kWindowsProgram).parent_path();
  const std::string zip = (build / "logarix-1.0-windows-x86_64.zip").string();
  const std::string folder = ::testing::TempDir() + "/windows-zip-" + std::to_string(getpid());
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const ProcessResult list = RunProgram("cmake -E tar tf " + ShellQuoted(zip), "");
  EXPECT_EQ(list.status, 0) << list.err;
  EXPECT_EQ(list.out, "logarix.exe\nREADME.md\nLICENSE\n");
  ASSERT_EQ(RunProgram("cd " + ShellQuoted(folder) + " && cmake -E tar xf " + ShellQuoted(zip), "")
                .status,
            0);
  EXPECT_TRUE(ReadWholeFile(folder + "/logarix.exe") == ReadWholeFile(kWindowsProgram));
  const std::string source = std::string(LOGARIX_SOURCE_DIR);
  EXPECT_EQ(ReadWholeFile(folder + "/README.md"), ReadWholeFile(source + "/README.md"));
  EXPECT_EQ(ReadWholeFile(folder + "/LICENSE"), ReadWholeFile(source + "/LICENSE"));
  const ProcessResult run = RunProgram(WineCommand(folder + "/logarix.exe"), "--version");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "logarix 1.0\n");
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace logarix::windows
