// The batch's output over a large mixed input, byte for byte: the program
// may get faster, its results may not change. Where they do, the test
// names the first input line whose output is not what it was.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "cli/output_by_line.h"
#include "host/quoted.h"
#include "support/process.h"

namespace logarix::cli {
namespace {

// The SHA-256 digests of what the program printed for the 100,000 lines of
// `calc_corpus 100000`, made with the binary of main at e1e7233 (before
// the batch kept its opened forms):
//   calc_corpus 100000 | logarix --calc - [--json] | sha256sum
// That binary lost the blank line between two results wherever its output
// buffer was flushed; the plain digest is of its output with those blank
// lines put back:
//   ... | awk '/^\(/ { if (seen && prev != "") print ""; seen = 1 }
//              { print; prev = $0 }' | sha256sum
// Since the logarithm and the exponential are computed in software, the
// same on every machine, one value differs from that binary's in its last
// digits: the 0.00099885606 W on output line 439382 gives -0.004970912051234936
// dBm, where the processor's FYL2X, one unit off, gave ...934.
// Standard error has changed since: an entry with a byte that is not UTF-8
// is refused as such, not as a character the form does not take; a missing
// field number, an empty or blank text and commas that do not group
// thousands are said as such.
constexpr char kPlainDigest[] = "35c175bfe1accd12be9a4365a6dfd297137176bbc6d6153ef11aedaf20659c0a";
constexpr char kJsonDigest[] = "3502a6adce524b22eae7015380f2d7533a77e8737d754d8f8ba97d1c9e5549c8";
// Standard error is the same with and without --json.
constexpr char kErrorDigest[] = "2101461d856822ed8008d5c80085ead15b3693ba74e79f1de28c09265c8d0262";

struct Digests {
  int status = -1;
  std::string out;
  std::string err;
};

std::string FirstWord(const std::string& text) {
  return text.substr(0, text.find_first_of(" \n"));
}

// The corpus through the program, each stream through sha256sum.
Digests RunCorpus(const std::string& options) {
  const char* binary = std::getenv("LOGARIX_BINARY");
  EXPECT_NE(binary, nullptr);
  if (!binary) return {};
  const std::string base =
      ::testing::TempDir() + "/logarix-corpus-" + std::to_string(getpid()) + options;
  const std::string corpus = base + "-in", out = base + "-out", err = base + "-err",
                    status = base + "-status";
  const std::string command = std::string(LOGARIX_CALC_CORPUS) + " 100000 > " + corpus + " && { " +
                              binary + " --calc - " + options + " < " + corpus + " 2> " + err +
                              "; echo $? > " + status + "; } | sha256sum > " + out;
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  Digests d;
  d.out = FirstWord(testing::ReadWholeFile(out));
  d.status = std::atoi(testing::ReadWholeFile(status).c_str());
  std::system(("sha256sum < " + err + " > " + out).c_str());
  d.err = FirstWord(testing::ReadWholeFile(out));
  for (const std::string& path : {corpus, out, err, status}) std::remove(path.c_str());
  return d;
}

// A byte of every input line's output (its JSON, its plain result and its
// messages, as OutputByLine tells them apart): FNV-1a, folded. Enough to
// find the line where the output first changed; the digests above are
// what decides.
std::uint8_t Check(const LineOutput& output) {
  std::uint64_t hash = 0xCBF29CE484222325ull;
  for (unsigned char c : Joined(output)) hash = (hash ^ c) * 0x100000001B3ull;
  return static_cast<std::uint8_t>(hash ^ hash >> 8 ^ hash >> 16 ^ hash >> 24 ^ hash >> 32 ^
                                   hash >> 40 ^ hash >> 48 ^ hash >> 56);
}

// The checks of the 100,000 lines, made by the program whose output has
// the digests above, and made again whenever those change:
//   LOGARIX_CORPUS_CHECKS_OUT=calc_corpus.checks ctest -R CalcCorpus
TEST(CalcCorpus, TheFirstLineWhoseOutputChangedIsNamed) {
  const std::string corpus =
      ::testing::TempDir() + "/logarix-corpus-lines-" + std::to_string(getpid());
  ASSERT_EQ(std::system((std::string(LOGARIX_CALC_CORPUS) + " 100000 > " + corpus).c_str()), 0);
  const std::vector<std::string> lines = SplitLines(testing::ReadWholeFile(corpus));
  std::remove(corpus.c_str());
  ASSERT_EQ(lines.size(), 100000u);
  const std::vector<LineOutput> outputs = OutputByLine(lines);
  ASSERT_EQ(outputs.size(), lines.size()) << "the outputs of the lines cannot be told apart";

  if (const char* out = std::getenv("LOGARIX_CORPUS_CHECKS_OUT")) {
    std::ofstream file(out, std::ios::binary);
    for (const LineOutput& output : outputs) file.put(static_cast<char>(Check(output)));
    ASSERT_TRUE(file.flush()) << out;
    GTEST_SKIP() << "the checks were written to " << out;
  }
  const std::string checks = testing::ReadWholeFile(LOGARIX_CORPUS_CHECKS);
  ASSERT_EQ(checks.size(), lines.size()) << LOGARIX_CORPUS_CHECKS;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (Check(outputs[i]) == static_cast<std::uint8_t>(checks[i])) continue;
    FAIL() << "input line " << i + 1 << ", " << host::Quoted(lines[i])
           << ", is the first whose output changed; it now prints (JSON, plain, messages):\n"
           << Joined(outputs[i]);
  }
}

TEST(CalcCorpus, TheOutputOverALargeMixedInputIsUnchanged) {
  const Digests plain = RunCorpus("");
  EXPECT_EQ(plain.status, 1);  // the corpus holds rejected entries and bad lines
  EXPECT_EQ(plain.out, kPlainDigest) << "TheFirstLineWhoseOutputChangedIsNamed names where";
  EXPECT_EQ(plain.err, kErrorDigest);
  const Digests json = RunCorpus("--json");
  EXPECT_EQ(json.status, 1);
  EXPECT_EQ(json.out, kJsonDigest);
  EXPECT_EQ(json.err, kErrorDigest);
}

}  // namespace
}  // namespace logarix::cli
