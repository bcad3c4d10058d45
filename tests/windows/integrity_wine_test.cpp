// The Windows program checks itself as the Linux one does: its stamp, in a
// section of its own, is the checksum of its headers, code and read-only
// data as the file holds them. One changed byte of code and it refuses to
// run; a changed header checksum, as signing makes, is no damage.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "shell/integrity_image.h"
#include "support/process.h"
#include "windows/wine.h"

namespace logarix::windows {
namespace {

using testing::ProcessResult;
using testing::ReadWholeFile;
using testing::RunProgram;

constexpr char kDamaged[] =
    "logarix: The programme file is damaged or has been altered since it was built: reinstall "
    "it.\n";

constexpr char kObjdump[] = "x86_64-w64-mingw32-objdump";

struct Section {
  std::size_t offset = 0, size = 0, address = 0;
};

// Where a section's bytes lie in the file and in memory, as mingw's objdump
// lists them.
Section SectionOf(const std::string& file, const std::string& name) {
  const std::string command = std::string(kObjdump) + " -h " + ShellQuoted(file) +
                              " | awk '$2 == \"" + name + "\" {print $3, $4, $6}'";
  std::FILE* pipe = popen(command.c_str(), "r");
  unsigned long size = 0, address = 0, offset = 0;
  const int fields = pipe ? std::fscanf(pipe, "%lx %lx %lx", &size, &address, &offset) : 0;
  if (pipe) pclose(pipe);
  EXPECT_EQ(fields, 3) << name << " in " << file;
  return {offset, size, address};
}

// A byte of code that the program does not run before its check, so that
// a change there is noticed by the check, not by a crash before it: padding
// after a function's return, about halfway through the code.
std::size_t UnusedCodeByte(const std::string& file) {
  const std::string padding = std::string(kObjdump) + " -d --section=.text " + ShellQuoted(file) +
                              " | awk '/\\tret/ {r = 1; next} r && /\\tnop/ {print $1} {r = 0}'";
  std::FILE* pipe = popen(padding.c_str(), "r");
  std::vector<unsigned long> addresses;
  for (unsigned long address = 0; pipe && std::fscanf(pipe, "%lx:", &address) == 1;)
    addresses.push_back(address);
  if (pipe) pclose(pipe);
  EXPECT_FALSE(addresses.empty()) << "no padding after a return in " << file;
  if (addresses.empty()) return 0;
  const Section text = SectionOf(file, ".text");
  return addresses[addresses.size() / 2] - text.address + text.offset;
}

// The title screen's credit line, read-only data that only the title
// screen reads.
std::size_t UnusedReadOnlyByte(const std::string& file) {
  return ReadWholeFile(file).find("Decibel calculator for radio amateurs");
}

std::vector<unsigned char> Bytes(const std::string& path) {
  const std::string text = ReadWholeFile(path);
  return {text.begin(), text.end()};
}

void Write(const std::string& path, const std::vector<unsigned char>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

std::uint32_t Read32(const std::vector<unsigned char>& bytes, std::size_t at) {
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | std::uint32_t{bytes[at + 3]} << 24;
}

// The offset of the optional header's checksum: after "PE\0\0" and the
// 20-byte file header, 64 bytes in.
std::size_t HeaderChecksumAt(const std::vector<unsigned char>& bytes) {
  return Read32(bytes, 0x3C) + 4 + 20 + 64;
}

class IntegrityUnderWine : public ::testing::Test {
 protected:
  void SetUp() override {
    LOGARIX_NEEDS_WINE();
    folder_ = ::testing::TempDir() + "/integrity-wine-" + std::to_string(getpid());
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
  }

  // A copy of the program, one byte at `at` changed by adding `by`.
  std::string Copy(const std::string& name, std::size_t at = 0, unsigned char by = 0) {
    std::vector<unsigned char> bytes = Bytes(std::string(kWindowsProgram));
    EXPECT_LT(at, bytes.size());
    if (by != 0) bytes[at] = static_cast<unsigned char>(bytes[at] + by);
    const std::string path = folder_ + "/" + name;
    Write(path, bytes);
    return path;
  }

  std::string folder_;
};

// On every path: a message and status 1 where it computes without a
// screen, the damaged screen where it starts.
TEST_F(IntegrityUnderWine, OneChangedByteOfCodeAndTheProgramRefusesToRun) {
  const std::string program = std::string(kWindowsProgram);
  const ProcessResult unchanged = RunProgram(WineCommand(Copy("unchanged.exe")), "--calc 3 1=1W");
  EXPECT_EQ(unchanged.status, 0) << unchanged.err;
  EXPECT_EQ(unchanged.err, "");
  for (const std::size_t at : {UnusedCodeByte(program), UnusedReadOnlyByte(program)}) {
    ASSERT_NE(at, std::string::npos);
    const std::string changed = WineCommand(Copy("changed.exe", at, 1));
    for (const char* arguments : {"--calc 3 1=1W", "--version"}) {
      const ProcessResult run = RunProgram(changed, arguments);
      EXPECT_EQ(run.status, 1) << "byte " << at << ": " << arguments;
      EXPECT_EQ(run.err, kDamaged) << "byte " << at << ": " << arguments;
      EXPECT_EQ(run.out, "");
    }
    const ProcessResult screen = RunProgram(changed, "--keys ''");
    EXPECT_EQ(screen.status, 1) << "byte " << at;
    EXPECT_NE(screen.out.find("The programme file is damaged or has been"), std::string::npos);
    EXPECT_NE(screen.out.find("Press a key to quit"), std::string::npos);
  }
}

// Signing a program fills in the header's checksum: no damage.
TEST_F(IntegrityUnderWine, TheHeadersChecksumIsNoPartOfIt) {
  const std::vector<unsigned char> bytes = Bytes(std::string(kWindowsProgram));
  const ProcessResult run =
      RunProgram(WineCommand(Copy("signed.exe", HeaderChecksumAt(bytes), 0x5A)), "--calc 3 1=1W");
  EXPECT_EQ(run.status, 0) << run.err;
}

// What the stamp tool and the check read of the file: the stamp's place,
// and that the code and the read-only data are covered, the writable data
// not (the loader's fix-ups go there in memory, never in the file).
TEST_F(IntegrityUnderWine, TheStampCoversTheHeadersTheCodeAndTheReadOnlyData) {
  const std::string program = std::string(kWindowsProgram);
  const std::vector<unsigned char> bytes = Bytes(program);
  const auto layout = shell::ReadImageLayout(bytes.data(), bytes.size());
  ASSERT_TRUE(layout);
  const Section stamp = SectionOf(program, ".logarix");
  EXPECT_EQ(layout->stampAt, stamp.offset + 20);  // after the note's header and name
  EXPECT_EQ(shell::StoredChecksum(bytes.data(), *layout),
            shell::ImageChecksum(bytes.data(), *layout));
  const auto covered = [&](std::size_t at) {
    for (std::size_t i = 0; i < layout->coveredCount; ++i)
      if (at >= layout->covered[i].offset &&
          at < layout->covered[i].offset + layout->covered[i].size)
        return true;
    return false;
  };
  EXPECT_TRUE(covered(0));
  EXPECT_TRUE(covered(SectionOf(program, ".text").offset));
  EXPECT_TRUE(covered(SectionOf(program, ".rdata").offset));
  EXPECT_TRUE(covered(SectionOf(program, ".pdata").offset));
  EXPECT_FALSE(covered(SectionOf(program, ".data").offset));
  EXPECT_FALSE(covered(SectionOf(program, ".reloc").offset));
}

}  // namespace
}  // namespace logarix::windows
