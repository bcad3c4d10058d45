// The self-check where the program cannot read its own file, or can find it
// only by its name: a file that was not read is never called damaged.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/process.h"
#include "support/sanitized.h"

namespace logarix::shell {
namespace {

using testing::ProcessResult;
using testing::ReadWholeFile;

constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;
constexpr int kUnavailable = 120;  // the child could not set up what the test asks for

std::string Binary() {
  const char* binary = std::getenv("LOGARIX_BINARY");
  if (binary == nullptr) ADD_FAILURE() << "LOGARIX_BINARY names no program to run";
  return binary ? binary : "/nonexistent";
}

struct ScratchDirectory {
  std::string path = ::testing::TempDir() + "/integrity-XXXXXX";
  ScratchDirectory() { EXPECT_NE(mkdtemp(path.data()), nullptr); }
  ~ScratchDirectory() { std::system(("rm -rf '" + path + "'").c_str()); }
  std::string operator/(const std::string& name) const { return path + "/" + name; }
};

// How the test starts the program.
struct Start {
  bool withoutProc = false;   // in a mount namespace of its own, /proc unmounted
  bool byDescriptor = false;  // fexecve: its name is /dev/fd/N, which needs /proc
  uid_t user = 0;             // another user to run as; 0 for the test's own
};

// Runs the program with its arguments as start says. A run that cannot be
// set up here comes back with status kUnavailable and the reason in err.
ProcessResult RunStarted(const std::string& binary, const std::vector<std::string>& arguments,
                         Start start) {
  const ScratchDirectory scratch;
  const std::string out = scratch / "out", err = scratch / "err";
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int in = ::open("/dev/null", O_RDONLY);
    const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || outFd < 0 || errFd < 0) _exit(kUnavailable);
    ::dup2(in, STDIN_FILENO);
    ::dup2(outFd, STDOUT_FILENO);
    ::dup2(errFd, STDERR_FILENO);
    auto unavailable = [](const char* what) {
      const std::string reason = std::string(what) + ": " + std::strerror(errno);
      (void)!::write(STDERR_FILENO, reason.data(), reason.size());
      _exit(kUnavailable);
    };
    if (start.withoutProc) {
      if (::unshare(CLONE_NEWNS) != 0) unavailable("no mount namespace");
      if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
          ::umount2("/proc", MNT_DETACH) != 0)
        unavailable("cannot unmount /proc");
    }
    const int program = ::open(binary.c_str(), O_PATH | O_CLOEXEC);
    if (start.user != 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(kNogroup) != 0 || ::setuid(start.user) != 0))
      unavailable("cannot become another user");
    std::vector<char*> argv = {const_cast<char*>(binary.c_str())};
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    if (start.byDescriptor)
      ::fexecve(program, argv.data(), environ);
    else
      ::execv(binary.c_str(), argv.data());
    unavailable("cannot start the program");
  }
  int raw = 0;
  ::waitpid(pid, &raw, 0);
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadWholeFile(out), ReadWholeFile(err)};
}

// A copy of the program that nobody may read, only run; and whoever runs
// it: nobody where the test runs as root, who may read any file.
struct ExecuteOnlyCopy {
  ScratchDirectory scratch;
  std::string path = scratch / "logarix";
  uid_t runner = ::geteuid() == 0 ? kNobody : 0;

  ExecuteOnlyCopy() {
    const std::string copy = "cp '" + Binary() + "' " + path;
    EXPECT_EQ(std::system(copy.c_str()), 0);
    ::chmod(scratch.path.c_str(), 0711);
    ::chmod(path.c_str(), 0111);
  }
};

constexpr const char* kDamaged = "damaged";
constexpr const char* kUnreadableFirst = "The programme could not read its own file";

TEST(IntegrityUnreadable, AFileThatMayBeRunButNotReadIsSaidSo) {
  const ExecuteOnlyCopy copy;
  const ProcessResult screen = RunStarted(copy.path, {"--keys", ""}, {.user = copy.runner});
  if (screen.status == kUnavailable) GTEST_SKIP() << screen.err;
  EXPECT_EQ(screen.status, 1) << screen.err;
  EXPECT_NE(screen.out.find(kUnreadableFirst), std::string::npos) << screen.out;
  EXPECT_NE(screen.out.find("to check it: it may be run but not read."), std::string::npos);
  EXPECT_NE(screen.out.find("Press a key to quit"), std::string::npos);
  EXPECT_EQ(screen.out.find(kDamaged), std::string::npos);

  const ProcessResult calc = RunStarted(copy.path, {"--calc", "3", "1=5mW"}, {.user = copy.runner});
  EXPECT_EQ(calc.status, 1);
  EXPECT_EQ(calc.out, "");
  EXPECT_EQ(calc.err,
            "logarix: The programme could not read its own file to check it: it may be run but "
            "not read.\n");
}

// In a root without /proc (a bare chroot, a minimal container) the program
// checks the file by the name it was started as.
TEST(IntegrityUnreadable, WithoutProcTheFileByItsNameIsChecked) {
  if (testing::kSanitized) GTEST_SKIP() << testing::kNoProcUnderSanitizers;
  const std::string binary = Binary();
  const ProcessResult calc = RunStarted(binary, {"--calc", "3", "1=5mW"}, {.withoutProc = true});
  if (calc.status == kUnavailable) GTEST_SKIP() << calc.err;
  EXPECT_EQ(calc.status, 0) << calc.err;
  EXPECT_NE(calc.out.find("6.989700043360189"), std::string::npos) << calc.out;
  const ProcessResult screen = RunStarted(binary, {"--keys", ""}, {.withoutProc = true});
  EXPECT_EQ(screen.status, 0) << screen.err;
  EXPECT_NE(screen.out.find("Decibel calculator for radio amateurs"), std::string::npos);
}

// Started from a descriptor, its name is one that only /proc resolves.
TEST(IntegrityUnreadable, WithoutProcOrANameTheFileIsNotJudged) {
  if (testing::kSanitized) GTEST_SKIP() << testing::kNoProcUnderSanitizers;
  const std::string binary = Binary();
  const ProcessResult calc =
      RunStarted(binary, {"--calc", "3", "1=5mW"}, {.withoutProc = true, .byDescriptor = true});
  if (calc.status == kUnavailable) GTEST_SKIP() << calc.err;
  EXPECT_EQ(calc.status, 1);
  EXPECT_EQ(calc.err,
            "logarix: The programme could not read its own file to check it: no /proc, its name "
            "not found.\n");
  const ProcessResult screen =
      RunStarted(binary, {"--keys", ""}, {.withoutProc = true, .byDescriptor = true});
  EXPECT_EQ(screen.status, 1);
  EXPECT_NE(screen.out.find(kUnreadableFirst), std::string::npos) << screen.out;
  EXPECT_EQ(screen.out.find(kDamaged), std::string::npos);
}
}  // namespace
}  // namespace logarix::shell
