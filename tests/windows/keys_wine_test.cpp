// Headless runs of the Windows build under Wine dump the screens the Linux
// build dumps, over key scripts through the menu, every form, the help,
// the palette keys, refusals and the user break; and the help's export
// writes the same LOGARIX.DOC, replacing the old one safely.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/process.h"
#include "windows/wine.h"

namespace logarix::windows {
namespace {

using testing::ProcessResult;
using testing::ReadWholeFile;
using testing::RunLogarix;
using testing::RunProgram;

// Each script with the colour arguments it is run with.
struct Script {
  const char* keys;
  const char* colours = "";
};
const Script kScripts[] = {
    {""},
    {"<Down><Down><Down><Enter>"},
    {"<Up><Enter><Esc><Right><Left>"},
    {"1<Home>2<Enter>"},
    {"2<Down>-3<Enter>"},
    {"3100<Del><Del><Enter>"},
    {"3<Home>5 mW<Enter>"},
    {"3<Ins>12<Enter><Down>7<Up>"},
    {"4<Home><Del><Del><Del>3 uV<Enter>"},
    {"5<End><Backspace>9<Enter>"},
    {"6<Down><Down>14<Enter>"},
    {"7<Home>2.5<Enter>"},
    {"8<Home>0.8<Enter>"},
    {"9<Down>12<Enter>"},
    {"A<Home>1,296<Enter>"},
    {"b<Down>3<Enter>"},
    {"C<Home>40<Enter>"},
    {"3<Esc>6<Esc>C<Esc>"},
    {"<F1>"},
    {"<F1><PgDn><PgDn><Down><Down><Up>"},
    {"<F1>   <PgUp>"},
    {"<F1><RShift>"},
    {"<F1><CapsLock>3"},
    {"3<F1><PgDn><Esc>1<Enter>"},
    {"<F9>"},
    {"<F10><F10><F11>"},
    {"<F12><F12><F12><F9><F9>"},
    {"<F9><F11>8"},
    {"3xyz<Enter>"},
    {"6<Home>0.5<Enter>"},
    {"3<Home>1e99<Enter>"},
    {"8<Home>,,,<Enter><Tab>"},
    {"<Ctrl-C>"},
    {"3<Ctrl-C>x"},
    {"<F1><Ctrl-C>"},
    {"<Alt-X>"},
    {"3<Alt-X>"},
    {"", "6 12"},
    {"3", "15 0"},
    {"1", "$A 99"},
};

class KeysUnderWine : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override { LOGARIX_NEEDS_WINE(); }
};

TEST_P(KeysUnderWine, EachScriptDumpsTheLinuxScreen) {
  const std::string dump = GetParam();
  for (const Script& script : kScripts) {
    const std::string arguments =
        "--keys " + ShellQuoted(script.keys) + " --dump " + dump + " " + script.colours;
    const ProcessResult linux = RunLogarix(arguments);
    const ProcessResult windows = RunProgram(WineCommand(), arguments);
    EXPECT_EQ(windows.status, linux.status) << arguments;
    EXPECT_EQ(windows.out, linux.out) << arguments;
    EXPECT_EQ(windows.err, linux.err) << arguments;
  }
}

INSTANTIATE_TEST_SUITE_P(TextAndJson, KeysUnderWine, ::testing::Values("text", "json"));

// A folder of the test's own, removed with what it holds.
struct Folder {
  std::string path;
  explicit Folder(const std::string& name)
      : path(::testing::TempDir() + "/" + name + "-" + std::to_string(getpid())) {
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~Folder() { std::filesystem::remove_all(path); }
  std::string file(const std::string& name) const { return path + "/" + name; }
};

constexpr char kExport[] = "--keys '<F1>W'";
constexpr std::size_t kExportBytes = 12956;

std::vector<std::string> Names(const Folder& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path))
    names.push_back(entry.path().filename().string());
  return names;
}

class ExportUnderWine : public ::testing::Test {
 protected:
  void SetUp() override { LOGARIX_NEEDS_WINE(); }
};

// W writes LOGARIX.DOC in the current folder: the bytes the Linux build
// writes, lines ended by CR LF, an old file replaced whole and nothing
// else left behind.
TEST_F(ExportUnderWine, TheHelpIsWrittenAsOnLinuxAndReplacesTheOldFile) {
  const Folder linux("export-linux"), windows("export-windows");
  const std::string linuxBinary = Environment("LOGARIX_BINARY");
  ASSERT_EQ(RunProgram("cd " + ShellQuoted(linux.path) + " && " + ShellQuoted(linuxBinary), kExport)
                .status,
            0);
  std::ofstream(windows.file("LOGARIX.DOC")) << "an older file, longer or not\n";
  ASSERT_EQ(RunProgram("cd " + ShellQuoted(windows.path) + " && " + WineCommand(), kExport).status,
            0);
  const std::string written = ReadWholeFile(windows.file("LOGARIX.DOC"));
  EXPECT_EQ(written.size(), kExportBytes);
  EXPECT_EQ(written.substr(77, 2), "\r\n");
  EXPECT_TRUE(written == ReadWholeFile(linux.file("LOGARIX.DOC")));
  EXPECT_EQ(Names(windows), std::vector<std::string>{"LOGARIX.DOC"});
}

// A read-only file, which Windows marks so, and a folder of that name are
// left alone, and the run goes on.
TEST_F(ExportUnderWine, AReadOnlyFileOrAFolderOfThatNameIsLeftAlone) {
  const Folder readOnly("export-read-only"), folder("export-folder");
  std::ofstream(readOnly.file("LOGARIX.DOC")) << "keep me\n";
  std::filesystem::permissions(readOnly.file("LOGARIX.DOC"), std::filesystem::perms::owner_read);
  std::filesystem::create_directory(folder.file("LOGARIX.DOC"));
  for (const Folder* f : {&readOnly, &folder}) {
    const ProcessResult run =
        RunProgram("cd " + ShellQuoted(f->path) + " && " + WineCommand(), kExport);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(Names(*f), std::vector<std::string>{"LOGARIX.DOC"}) << f->path;
  }
  EXPECT_EQ(ReadWholeFile(readOnly.file("LOGARIX.DOC")), "keep me\n");
  EXPECT_TRUE(std::filesystem::is_directory(folder.file("LOGARIX.DOC")));
}

}  // namespace
}  // namespace logarix::windows
