// The batch against one process per line: a batch keeps each conversion's
// opened form and puts it back for the next calculation, where a process of
// its own opens the form afresh. Every line must give the same output
// either way, its JSON, its plain result and its messages.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "cli/output_by_line.h"
#include "host/quoted.h"
#include "support/process.h"

namespace logarix::cli {
namespace {

constexpr int kLines = 2000;

TEST(CalcDifferential, EachLineGivesInTheBatchWhatItGivesAlone) {
  // Random lines of every kind, another draw than the corpus's.
  const std::string file =
      ::testing::TempDir() + "/logarix-differential-" + std::to_string(getpid());
  const std::string make =
      std::string(LOGARIX_CALC_CORPUS) + " " + std::to_string(kLines) + " 2718281828 > " + file;
  ASSERT_EQ(std::system(make.c_str()), 0);
  const std::vector<std::string> lines = SplitLines(testing::ReadWholeFile(file));
  std::remove(file.c_str());
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(kLines));

  const std::vector<LineOutput> batch = OutputByLine(lines);
  ASSERT_EQ(batch.size(), lines.size()) << "the outputs of the lines cannot be told apart";
  int differing = 0, results = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const LineOutput alone = OutputOfOneLine(lines[i]);
    results += !alone.plain.empty();
    if (alone == batch[i] || ++differing > 5) continue;
    ADD_FAILURE() << "line " << i + 1 << ", " << host::Quoted(lines[i])
                  << ", in the batch (JSON, plain, messages):\n"
                  << Joined(batch[i]) << "alone:\n"
                  << Joined(alone);
  }
  EXPECT_EQ(differing, 0);
  // Most lines are calculations, each conversion many times over.
  EXPECT_GT(results, kLines / 2);
}

}  // namespace
}  // namespace logarix::cli
