#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/manual.h"
#include "support/process.h"

namespace logarix::cli {
namespace {

using testing::ProcessResult;
using testing::RunLogarix;
using testing::RunProgram;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::size_t Columns(const std::string& line) {
  std::size_t n = 0;
  for (unsigned char c : line) n += (c & 0xC0) != 0x80;
  return n;
}

// Runs of blanks as one, so that texts laid out differently compare.
std::string Squeezed(const std::string& text) {
  std::string out;
  for (char c : text) {
    const bool blank = c == ' ' || c == '\n' || c == '\t';
    if (blank && (out.empty() || out.back() == ' ')) continue;
    out += blank ? ' ' : c;
  }
  return out;
}

TEST(Help, FitsAnEightyColumnTerminalAndNamesTheKeysAndTheSizeNeeded) {
  const ProcessResult help = RunLogarix("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  for (const std::string& line : Lines(help.out)) EXPECT_LE(Columns(line), 79u) << line;
  for (const char* key : {"F1 ", "Esc ", "Alt X ", "F9, F10 ", "F11, F12 ", "Ctrl-C "})
    EXPECT_NE(help.out.find(key), std::string::npos) << key;
  EXPECT_NE(Squeezed(help.out).find("needs 80 x 24 cells"), std::string::npos);
  EXPECT_NE(help.out.find("  logarix --calc N [FIELD=TEXT ...] [--json]\n"), std::string::npos);
  EXPECT_EQ(RunLogarix("-h").out, help.out);

  const ProcessResult version = RunLogarix("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "logarix 1.0\n");
  EXPECT_EQ(RunLogarix("-V").out, version.out);
}

// What a user looks up in --help as much as in the man page.
TEST(Help, NamesTheEnvironmentTheExportAndTheReadingOfCommas) {
  const std::string help = Squeezed(RunLogarix("--help").out);
  for (const char* said :
       {"Environment: TERM ", " LOGARIX_GLYPHS sextants, common or text: ", " ESCDELAY How long",
        "LOGARIX.DOC in the current directory, in code page 437 with CR LF line ends",
        "Commas separate thousands and may be typed anywhere, as the form takes them: 5,5 reads "
        "as 55."})
    EXPECT_NE(help.find(said), std::string::npos) << said;
}

TEST(ManPage, GroffAndManShowItWithoutAWarning) {
  const ProcessResult groff = RunProgram("groff", "-man -ww -z " LOGARIX_MAN_PAGE);
  EXPECT_EQ(groff.status, 0);
  EXPECT_EQ(groff.err, "");
  const ProcessResult man =
      RunProgram("MANWIDTH=80 LC_ALL=C.UTF-8 man", "--warnings -l " LOGARIX_MAN_PAGE);
  EXPECT_EQ(man.status, 0);
  EXPECT_EQ(man.err, "");
  for (const char* heading :
       {"NAME", "SYNOPSIS", "DESCRIPTION", "KEYS", "OPTIONS", "CALCULATIONS", "KEY SCRIPTS",
        "EXIT STATUS", "ENVIRONMENT", "FILES", "EXAMPLES", "SEE ALSO"})
    EXPECT_NE(man.out.find("\n" + std::string(heading) + "\n"), std::string::npos) << heading;
  EXPECT_NE(man.out.find("SEE ALSO\n       units(1), qalc(1)\n"), std::string::npos);
  for (const char* said : {"code page 437, each ended by CR LF", "5,5 reads as 55"})
    EXPECT_NE(Squeezed(man.out).find(said), std::string::npos) << said;
  EXPECT_NE(man.out.find("logarix - full-screen decibel calculator for radio amateurs"),
            std::string::npos);

  // Made from one manual, the two say the same: every way to run the program
  // and every option in --help is in the man page, word for word.
  const std::string page = Squeezed(man.out);
  for (const std::string& line : Lines(RunLogarix("--help").out)) {
    if (line.rfind("  logarix ", 0) == 0 || line.rfind("  -", 0) == 0) {
      const std::string usage = Squeezed(line.substr(0, line.find("   ")));
      EXPECT_NE(page.find(usage.substr(1)), std::string::npos) << usage;
    }
  }
}

// The worked examples print what the manual says they print.
TEST(ManPage, ExamplesShowWhatTheProgramPrints) {
  const char* binary = std::getenv("LOGARIX_BINARY");
  ASSERT_NE(binary, nullptr);
  int shown = 0;
  const ManualText manual = Manual();
  for (const ManualBlock& block : manual.blocks) {
    if (block.kind != Block::Example) continue;
    const std::string script =
        ::testing::TempDir() + "/manual-example-" + std::to_string(getpid()) + ".sh";
    std::ofstream(script) << "logarix() { '" << binary << "' \"$@\"; }\n" << block.tag << "\n";
    const ProcessResult run = RunProgram("sh", script);
    std::remove(script.c_str());
    EXPECT_EQ(run.status, 0) << block.tag << "\n" << run.err;
    if (block.output.empty()) continue;
    EXPECT_EQ(run.out, block.output) << block.tag;
    ++shown;
  }
  EXPECT_GE(shown, 3);
}

}  // namespace
}  // namespace logarix::cli
