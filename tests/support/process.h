#pragma once
// Runs the real logarix binary as a process and collects what it printed.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

namespace logarix::testing {

struct ProcessResult {
  int status = -1;
  std::string out;
  std::string err;
};

inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// arguments are given to the shell as they stand, so quote them there.
// Standard output is collected, or sent to `output` (a path) where one is
// given.
inline ProcessResult RunProgram(const std::string& binary, const std::string& arguments,
                                const std::string& input = "", const std::string& output = "") {
  // Names of this process and call, so that tests may run side by side.
  static int calls = 0;
  const std::string base =
      ::testing::TempDir() + "/logarix-" + std::to_string(getpid()) + "-" + std::to_string(++calls);
  const std::string in = base + "-in", out = base + "-out", err = base + "-err";
  std::ofstream(in, std::ios::binary) << input;
  const std::string command = binary + " " + arguments + " < " + in + " > " +
                              (output.empty() ? out : output) + " 2> " + err;
  const int raw = std::system(command.c_str());
  ProcessResult result;
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  result.out = ReadWholeFile(out);
  result.err = ReadWholeFile(err);
  for (const std::string& path : {in, out, err}) std::remove(path.c_str());
  return result;
}

inline ProcessResult RunLogarix(const std::string& arguments, const std::string& input = "",
                                const std::string& output = "") {
  const char* binary = std::getenv("LOGARIX_BINARY");
  EXPECT_NE(binary, nullptr) << "LOGARIX_BINARY names the program under test";
  if (!binary) return {};
  return RunProgram(binary, arguments, input, output);
}

}  // namespace logarix::testing
