#pragma once
// Runs the real logarix binary as a process and collects what it printed.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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

// The exit status of a process that ended, as waitpid() reported it; -1
// for one ended by a signal.
inline int ExitStatus(int raw) {
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// Names of this process and call, so that tests may run side by side.
inline std::string ScratchName() {
  static int calls = 0;
  return ::testing::TempDir() + "/logarix-" + std::to_string(getpid()) + "-" +
         std::to_string(++calls);
}

// The input written to a file and the two streams to files of their own:
// launch(in, out, err) runs the program on those paths and returns its exit
// status. Standard output is collected, or sent to `output` (a path) where
// one is given.
template <typename Launch>
ProcessResult RunOnFiles(const std::string& input, const std::string& output, Launch launch) {
  const std::string base = ScratchName();
  const std::string in = base + "-in", out = base + "-out", err = base + "-err";
  std::ofstream(in, std::ios::binary) << input;
  ProcessResult result;
  result.status = launch(in, output.empty() ? out : output, err);
  result.out = ReadWholeFile(out);
  result.err = ReadWholeFile(err);
  for (const std::string& path : {in, out, err}) std::remove(path.c_str());
  return result;
}

// arguments are given to the shell as they stand, so quote them there.
inline ProcessResult RunProgram(const std::string& binary, const std::string& arguments,
                                const std::string& input = "", const std::string& output = "") {
  return RunOnFiles(input, output,
                    [&](const std::string& in, const std::string& out, const std::string& err) {
                      const std::string command =
                          binary + " " + arguments + " < " + in + " > " + out + " 2> " + err;
                      return ExitStatus(std::system(command.c_str()));
                    });
}

// The program run not through a shell: each argument is given as it
// stands.
inline ProcessResult SpawnProgram(const std::string& binary,
                                  const std::vector<std::string>& arguments,
                                  const std::string& input = "") {
  return RunOnFiles(
      input, "", [&](const std::string& in, const std::string& out, const std::string& err) {
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 0, in.c_str(), O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        std::vector<char*> argv = {const_cast<char*>(binary.c_str())};
        for (const std::string& argument : arguments)
          argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        int status = -1;
        pid_t pid = 0;
        if (posix_spawn(&pid, binary.c_str(), &files, nullptr, argv.data(), environ) == 0) {
          int raw = 0;
          waitpid(pid, &raw, 0);
          status = ExitStatus(raw);
        }
        posix_spawn_file_actions_destroy(&files);
        return status;
      });
}

inline ProcessResult RunLogarix(const std::string& arguments, const std::string& input = "",
                                const std::string& output = "") {
  const char* binary = std::getenv("LOGARIX_BINARY");
  EXPECT_NE(binary, nullptr) << "LOGARIX_BINARY names the program under test";
  if (!binary) return {};
  return RunProgram(binary, arguments, input, output);
}

}  // namespace logarix::testing
