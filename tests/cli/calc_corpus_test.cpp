// The batch's output over a large mixed input, byte for byte: the program
// may get faster, its results may not change.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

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

TEST(CalcCorpus, TheOutputOverALargeMixedInputIsUnchanged) {
  const Digests plain = RunCorpus("");
  EXPECT_EQ(plain.status, 1);  // the corpus holds rejected entries and bad lines
  EXPECT_EQ(plain.out, kPlainDigest);
  EXPECT_EQ(plain.err, kErrorDigest);
  const Digests json = RunCorpus("--json");
  EXPECT_EQ(json.status, 1);
  EXPECT_EQ(json.out, kJsonDigest);
  EXPECT_EQ(json.err, kErrorDigest);
}

}  // namespace
}  // namespace logarix::cli
