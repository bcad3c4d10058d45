#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "help/help_export.h"
#include "help_test_support.h"

namespace logarix::help {
namespace {

namespace fs = std::filesystem;

struct TemporaryDirectory {
  fs::path path;
  TemporaryDirectory() {
    std::string name = (fs::temp_directory_path() / "logarix-help-XXXXXX").string();
    path = ::mkdtemp(name.data());
  }
  ~TemporaryDirectory() { fs::remove_all(path); }
  fs::path operator/(const char* name) const { return path / name; }
};

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

std::set<std::string> Entries(const fs::path& directory) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory))
    names.insert(entry.path().filename().string());
  return names;
}

mode_t Permissions(const fs::path& file) {
  struct stat st {};
  ::lstat(file.c_str(), &st);
  return st.st_mode & 07777;
}

// Runs the real program in the directory, as a user would start it there,
// with an optional limit on the size of the files it may write.
struct RunLimits {
  rlim_t fileSize = RLIM_INFINITY;
  uid_t user = 0;  // another user to run as; 0 for the test's own
};

int RunLogarixIn(const fs::path& directory, std::vector<std::string> options,
                 RunLimits limits = {}) {
  const char* binary = std::getenv("LOGARIX_BINARY");
  if (binary == nullptr) {
    ADD_FAILURE() << "LOGARIX_BINARY names no program to run";
    return -1;
  }
  std::vector<std::string> words = {binary, "--keys", "<F1>W<Esc>"};
  words.insert(words.end(), options.begin(), options.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    if (null < 0 || ::dup2(null, STDOUT_FILENO) < 0 || ::chdir(directory.c_str()) != 0) _exit(126);
    ::umask(022);
    if (limits.fileSize != RLIM_INFINITY) {
      const rlimit limit{limits.fileSize, limits.fileSize};
      ::setrlimit(RLIMIT_FSIZE, &limit);
      ::signal(SIGXFSZ, SIG_IGN);  // a write beyond the limit fails instead
    }
    if (limits.user != 0 && (::setgid(limits.user) != 0 || ::setuid(limits.user) != 0)) _exit(125);
    ::execv(binary, argv.data());
    _exit(127);
  }
  // An export must never block (on a FIFO, say): a run that outlasts this
  // has hung.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      ADD_FAILURE() << "the program hung";
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Why another user could not run the program in the directory (a clone in
// a home folder closed to others, such as /root); empty when it can.
std::string WhyUserCannotRunIn(uid_t user, const fs::path& directory) {
  const char* binary = std::getenv("LOGARIX_BINARY");
  if (binary == nullptr) return "LOGARIX_BINARY names no program to run";
  int answer[2];
  if (::pipe(answer) != 0) return std::string("no pipe: ") + std::strerror(errno);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(answer[0]);
    std::string why;
    if (::setgid(user) != 0 || ::setuid(user) != 0)
      why = std::string("cannot become user ") + std::to_string(user) + ": " + std::strerror(errno);
    else if (::access(binary, X_OK) != 0)
      why = "user " + std::to_string(user) + " cannot reach the program " + binary + ": " +
            std::strerror(errno) + " (a folder on its way is closed to other users)";
    else if (::access(directory.c_str(), X_OK) != 0)
      why = "user " + std::to_string(user) + " cannot reach " + directory.string() + ": " +
            std::strerror(errno);
    (void)!::write(answer[1], why.data(), why.size());
    _exit(0);
  }
  ::close(answer[1]);
  std::string why;
  char buffer[512];
  for (ssize_t n; (n = ::read(answer[0], buffer, sizeof buffer)) > 0;)
    why.append(buffer, static_cast<std::size_t>(n));
  ::close(answer[0]);
  ::waitpid(pid, nullptr, 0);
  return why;
}

std::string ExpectedFile() {
  std::string bytes;
  for (const std::string& line : MergedDocument()) bytes += line + "\r\n";
  return bytes;
}

const std::string kOlder = "an older LOGARIX.DOC\r\n";
constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;

TEST(HelpExport, WritesTheDocumentIntoTheCurrentDirectory) {
  TemporaryDirectory dir;
  ASSERT_EQ(RunLogarixIn(dir.path, {}), 0);
  EXPECT_EQ(Entries(dir.path), std::set<std::string>{"LOGARIX.DOC"});
  const std::string written = ReadBytes(dir / "LOGARIX.DOC");
  ASSERT_EQ(written.size(), 12956u);
  EXPECT_EQ(written, ExpectedFile());
  std::string blankLine(77, ' ');
  blankLine += "\r\n";
  for (int n : {1, 36, 162}) EXPECT_EQ(written.substr(79 * n, 79), blankLine);
  EXPECT_EQ(Permissions(dir / "LOGARIX.DOC"), 0644u);  // 0666 less the umask
}

TEST(HelpExport, ReplacesAnOlderFileAndKeepsItsPermissions) {
  TemporaryDirectory dir;
  WriteBytes(dir / "LOGARIX.DOC", kOlder);
  ::chmod((dir / "LOGARIX.DOC").c_str(), 0640);
  ASSERT_EQ(RunLogarixIn(dir.path, {}), 0);
  EXPECT_EQ(ReadBytes(dir / "LOGARIX.DOC"), ExpectedFile());
  EXPECT_EQ(Permissions(dir / "LOGARIX.DOC"), 0640u);
  EXPECT_EQ(Entries(dir.path), std::set<std::string>{"LOGARIX.DOC"});
}

// Root may write any user's file; replacing it must not make it root's.
TEST(HelpExport, RootReplacingAnotherUsersFileKeepsItsOwnerAndGroup) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the older file to another user";
  TemporaryDirectory dir;
  WriteBytes(dir / "LOGARIX.DOC", kOlder);
  ASSERT_EQ(::chown((dir / "LOGARIX.DOC").c_str(), kNobody, kNogroup), 0);
  ::chmod((dir / "LOGARIX.DOC").c_str(), 0664);
  ASSERT_EQ(RunLogarixIn(dir.path, {}), 0);
  EXPECT_EQ(ReadBytes(dir / "LOGARIX.DOC"), ExpectedFile());
  struct stat st {};
  ASSERT_EQ(::lstat((dir / "LOGARIX.DOC").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, kNobody);
  EXPECT_EQ(st.st_gid, kNogroup);
  EXPECT_EQ(st.st_mode & 07777, 0664u);
}

TEST(HelpExport, LeavesAReadOnlyFileAsItIs) {
  TemporaryDirectory dir;
  WriteBytes(dir / "LOGARIX.DOC", kOlder);
  ::chmod((dir / "LOGARIX.DOC").c_str(), 0444);  // read-only even for root, who could write it
  ASSERT_EQ(RunLogarixIn(dir.path, {}), 0);
  EXPECT_EQ(ReadBytes(dir / "LOGARIX.DOC"), kOlder);
  EXPECT_EQ(Permissions(dir / "LOGARIX.DOC"), 0444u);
  EXPECT_EQ(Entries(dir.path), std::set<std::string>{"LOGARIX.DOC"});
}

// Replacing by rename needs only the directory's permission; a file that
// the user could not have written is left alone all the same.
TEST(HelpExport, LeavesAFileThatTheUserMayNotWriteAsItIs) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run as another user";
  TemporaryDirectory dir;
  ::chmod(dir.path.c_str(), 0777);
  if (const std::string why = WhyUserCannotRunIn(kNobody, dir.path); !why.empty())
    GTEST_SKIP() << why;
  WriteBytes(dir / "LOGARIX.DOC", kOlder);
  ::chmod((dir / "LOGARIX.DOC").c_str(), 0644);  // writable by root, its owner, only
  ASSERT_EQ(RunLogarixIn(dir.path, {}, {.user = kNobody}), 0);
  EXPECT_EQ(ReadBytes(dir / "LOGARIX.DOC"), kOlder);
  EXPECT_EQ(Entries(dir.path), std::set<std::string>{"LOGARIX.DOC"});
  ::unlink((dir / "LOGARIX.DOC").c_str());
  ASSERT_EQ(RunLogarixIn(dir.path, {}, {.user = kNobody}), 0);  // where that user may write
  EXPECT_EQ(ReadBytes(dir / "LOGARIX.DOC").size(), 12956u);
}

TEST(HelpExport, WritesNothingWhenTheDiskIsNearlyFull) {
  TemporaryDirectory full, room;
  ASSERT_EQ(RunLogarixIn(full.path, {"--free-clusters", "22"}), 0);
  EXPECT_TRUE(Entries(full.path).empty());
  ASSERT_EQ(RunLogarixIn(room.path, {"--free-clusters", "23"}), 0);
  EXPECT_EQ(ReadBytes(room / "LOGARIX.DOC").size(), 12956u);
}

TEST(HelpExport, AFailedWriteLeavesThePreviousFileIntact) {
  TemporaryDirectory dir, empty;
  WriteBytes(dir / "LOGARIX.DOC", kOlder);
  // A disk that fills up after 4096 bytes of the new file.
  ASSERT_EQ(RunLogarixIn(dir.path, {}, {.fileSize = 4096}), 0);
  EXPECT_EQ(ReadBytes(dir / "LOGARIX.DOC"), kOlder);
  EXPECT_EQ(Entries(dir.path), std::set<std::string>{"LOGARIX.DOC"});  // no temporary file left
  ASSERT_EQ(RunLogarixIn(empty.path, {}, {.fileSize = 4096}), 0);
  EXPECT_TRUE(Entries(empty.path).empty());  // and no cut-off file where there was none
}

TEST(HelpExport, NeverFollowsALinkOrReplacesWhatIsNoPlainFile) {
  TemporaryDirectory linked, dangling, directory, fifo;
  WriteBytes(linked / "elsewhere.txt", kOlder);
  fs::create_symlink("elsewhere.txt", linked / "LOGARIX.DOC");
  fs::create_symlink("created-elsewhere.txt", dangling / "LOGARIX.DOC");
  fs::create_directory(directory / "LOGARIX.DOC");
  ASSERT_EQ(::mkfifo((fifo / "LOGARIX.DOC").c_str(), 0644), 0);  // opened, it would block
  for (const TemporaryDirectory* dir : {&linked, &dangling, &directory, &fifo})
    ASSERT_EQ(RunLogarixIn(dir->path, {}), 0);

  EXPECT_EQ(fs::read_symlink(linked / "LOGARIX.DOC"), "elsewhere.txt");
  EXPECT_EQ(ReadBytes(linked / "elsewhere.txt"), kOlder);
  EXPECT_EQ(Entries(linked.path), (std::set<std::string>{"LOGARIX.DOC", "elsewhere.txt"}));
  EXPECT_EQ(fs::read_symlink(dangling / "LOGARIX.DOC"), "created-elsewhere.txt");
  EXPECT_EQ(Entries(dangling.path), std::set<std::string>{"LOGARIX.DOC"});
  EXPECT_TRUE(fs::is_directory(directory / "LOGARIX.DOC"));
  EXPECT_TRUE(fs::is_empty(directory / "LOGARIX.DOC"));
  EXPECT_EQ(Entries(directory.path), std::set<std::string>{"LOGARIX.DOC"});
  EXPECT_TRUE(fs::is_fifo(fifo / "LOGARIX.DOC"));
  EXPECT_EQ(Entries(fifo.path), std::set<std::string>{"LOGARIX.DOC"});
}

// A directory the user may not write in: the older file stays, and no
// temporary file is left (root may write anywhere, so another user runs it).
TEST(HelpExport, LeavesTheFileInAReadOnlyDirectoryAsItIs) {
  TemporaryDirectory dir;
  WriteBytes(dir / "LOGARIX.DOC", kOlder);
  ::chmod((dir / "LOGARIX.DOC").c_str(), 0666);
  ::chmod(dir.path.c_str(), 0555);
  const RunLimits asUser = {.user = ::geteuid() == 0 ? kNobody : 0};
  if (asUser.user != 0) {
    if (const std::string why = WhyUserCannotRunIn(asUser.user, dir.path); !why.empty()) {
      ::chmod(dir.path.c_str(), 0755);
      GTEST_SKIP() << why;
    }
  }
  ASSERT_EQ(RunLogarixIn(dir.path, {}, asUser), 0);
  ::chmod(dir.path.c_str(), 0755);
  EXPECT_EQ(ReadBytes(dir / "LOGARIX.DOC"), kOlder);
  EXPECT_EQ(Entries(dir.path), std::set<std::string>{"LOGARIX.DOC"});
}

// A small file system of its own, mounted in a mount namespace of this
// test process so that nothing outside sees it or outlives the test;
// `unavailable` says why when it cannot be had here (no right to mount).
struct SmallFileSystem {
  fs::path at;
  std::string unavailable;

  SmallFileSystem(const fs::path& where, const char* options) : at(where) {
    if (::unshare(CLONE_NEWNS) != 0) {
      unavailable = std::string("no mount namespace: ") + std::strerror(errno);
    } else if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
               ::mount("tmpfs", at.c_str(), "tmpfs", 0, options) != 0) {
      unavailable = std::string("no tmpfs: ") + std::strerror(errno);
    }
  }
  ~SmallFileSystem() {
    if (unavailable.empty()) ::umount(at.c_str());
  }
  bool makeReadOnly() const {
    return ::mount(nullptr, at.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }
};

// A full disk and a read-only one, for real: the older file is intact, and
// nothing is left beside it.
TEST(HelpExport, AFullOrReadOnlyFileSystemLeavesThePreviousFileIntact) {
  TemporaryDirectory dir;
  // 16 pages of 4 KB: the older file takes one, the filler all but two;
  // the document needs four.
  const SmallFileSystem disk(dir.path, "size=64k,mode=0755");
  if (!disk.unavailable.empty()) GTEST_SKIP() << disk.unavailable;
  WriteBytes(dir / "LOGARIX.DOC", kOlder);
  WriteBytes(dir / "filler", std::string(13 * 4096, 'x'));
  ASSERT_EQ(RunLogarixIn(dir.path, {}), 0);
  EXPECT_EQ(ReadBytes(dir / "LOGARIX.DOC"), kOlder);
  EXPECT_EQ(Entries(dir.path), (std::set<std::string>{"LOGARIX.DOC", "filler"}));

  ::unlink((dir / "filler").c_str());
  ASSERT_TRUE(disk.makeReadOnly());
  ASSERT_EQ(RunLogarixIn(dir.path, {}), 0);
  EXPECT_EQ(ReadBytes(dir / "LOGARIX.DOC"), kOlder);
  EXPECT_EQ(Entries(dir.path), std::set<std::string>{"LOGARIX.DOC"});
}

}  // namespace
}  // namespace logarix::help
