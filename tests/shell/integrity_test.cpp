#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "shell/integrity.h"
#include "shell/integrity_image.h"
#include "support/process.h"

namespace logarix::shell {
namespace {

using testing::ProcessResult;
using testing::ReadWholeFile;
using testing::RunProgram;

constexpr const char* kDamaged = "The programme file is damaged or has been";

// A directory of the test's own, removed with what it holds.
struct ScratchDirectory {
  std::string path = ::testing::TempDir() + "/integrity-XXXXXX";
  ScratchDirectory() { EXPECT_NE(mkdtemp(path.data()), nullptr); }
  ~ScratchDirectory() { std::system(("rm -rf '" + path + "'").c_str()); }
  std::string operator/(const std::string& name) const { return path + "/" + name; }
};

// A copy of the built program, changed by a shell command in which {} names
// the copy.
std::string CopyOfTheProgram(const ScratchDirectory& scratch, const std::string& name,
                             std::string command = "") {
  const char* binary = std::getenv("LOGARIX_BINARY");
  EXPECT_NE(binary, nullptr);
  const std::string copy = scratch / name;
  for (std::size_t at; (at = command.find("{}")) != std::string::npos;)
    command.replace(at, 2, copy);
  const std::string script = "cp '" + std::string(binary ? binary : "") + "' " + copy +
                             (command.empty() ? "" : " && " + command);
  EXPECT_EQ(std::system(script.c_str()), 0) << script;
  return copy;
}

struct SectionPlace {
  std::size_t address = 0, offset = 0, size = 0;
};

// Where a section lies, as readelf lists it.
SectionPlace Section(const std::string& file, const std::string& name) {
  const std::string command = "readelf -SW " + file +
                              " | sed 's/^ *\\[ *[0-9]*\\] *//' | awk '$1 == \"" + name +
                              "\" {print $3, $4, $5}'";
  std::FILE* pipe = popen(command.c_str(), "r");
  unsigned long address = 0, offset = 0, size = 0;
  const int fields = pipe ? std::fscanf(pipe, "%lx %lx %lx", &address, &offset, &size) : 0;
  if (pipe) pclose(pipe);
  EXPECT_EQ(fields, 3) << name << " in " << file;
  return {address, offset, size};
}

// One line of a command's output, read as a hexadecimal address.
std::size_t AddressFrom(const std::string& command) {
  std::FILE* pipe = popen(command.c_str(), "r");
  unsigned long address = 0;
  const int fields = pipe ? std::fscanf(pipe, "%lx", &address) : 0;
  if (pipe) pclose(pipe);
  EXPECT_EQ(fields, 1) << command;
  return address;
}

// Bytes of code and data that the program does not use before its check, so
// that a change there is noticed by the check, not by a crash before it:
// padding after a function's return, about halfway through the code; the
// credit line of the title screen; the help text's table of lines.
std::size_t UnusedCodeByte(const std::string& file) {
  const SectionPlace text = Section(file, ".text");
  const std::string padding = "objdump -d --section=.text " + file +
                              " | awk '/\\tret/ {r = 1; next} r && /\\tnop/ {print $1} {r = 0}'";
  const std::size_t count = AddressFrom(padding + " | wc -l | xargs printf '%x'");
  const std::size_t address =
      AddressFrom(padding + " | sed -n " + std::to_string(count / 2 + 1) + "p");
  return address - text.address + text.offset;
}

std::size_t UnusedReadOnlyByte(const std::string& file) {
  return ReadWholeFile(file).find("Decibel calculator for radio amateurs");
}

// In .data or .data.rel.ro, as the compiler places the table.
std::size_t UnusedDataByte(const std::string& file) {
  const std::size_t address =
      AddressFrom("nm -C " + file + " | awk '$3 == \"logarix::help::kBodyLines\" {print $1}'");
  for (const char* name : {".data", ".data.rel.ro"}) {
    const SectionPlace data = Section(file, name);
    if (address >= data.address && address < data.address + data.size)
      return address - data.address + data.offset;
  }
  ADD_FAILURE() << "the help text's table is in no data section";
  return std::string::npos;
}

void FlipByte(const std::string& file, std::size_t offset) {
  std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
  f.seekg(static_cast<std::streamoff>(offset));
  const int byte = f.get();
  f.seekp(static_cast<std::streamoff>(offset));
  f.put(static_cast<char>(~byte));
}

// What packaging does to an executable is no damage: every changed copy
// still starts and computes.
TEST(Integrity, StrippedDebugLinkedAndSignedCopiesRun) {
  const ScratchDirectory scratch;
  const std::pair<const char*, const char*> packagings[] = {
      {"stripped", "strip {}"},
      {"stripped-as-debhelper-does",
       "strip --remove-section=.comment --remove-section=.note --strip-unneeded {}"},
      {"debug-split",
       "objcopy --only-keep-debug {} {}.debug && objcopy --strip-debug {} && "
       "objcopy --add-gnu-debuglink={}.debug {}"},
      {"signature-section",
       "head -c 512 /dev/urandom > {}.sig && objcopy --add-section .signature={}.sig {}"},
  };
  for (const auto& [name, command] : packagings) {
    const std::string copy = CopyOfTheProgram(scratch, name, command);
    const ProcessResult calc = RunProgram(copy, "--calc 3 1=5mW");
    EXPECT_EQ(calc.status, 0) << name << ": " << calc.err;
    EXPECT_NE(calc.out.find("6.989700043360189"), std::string::npos) << name;
    const ProcessResult screen = RunProgram(copy, "--keys ''");
    EXPECT_EQ(screen.status, 0) << name;
    EXPECT_NE(screen.out.find("Decibel calculator for radio amateurs"), std::string::npos) << name;
  }
}

// One changed byte of code, read-only data or data is refused on every path:
// the damaged screen where the program starts, a message and status 1 where
// it computes without a screen.
TEST(Integrity, AChangedByteOfCodeOrDataIsRefused) {
  const ScratchDirectory scratch;
  const ProcessResult unchanged =
      RunProgram(CopyOfTheProgram(scratch, "unchanged"), "--calc -", "3 1=5mW\n");
  EXPECT_EQ(unchanged.status, 0) << unchanged.err;
  const std::pair<const char*, std::size_t (*)(const std::string&)> changes[] = {
      {"code", UnusedCodeByte}, {"read-only-data", UnusedReadOnlyByte}, {"data", UnusedDataByte}};
  for (const auto& [section, unusedByte] : changes) {
    const std::string copy = CopyOfTheProgram(scratch, std::string("changed-") + section);
    const std::size_t offset = unusedByte(copy);
    ASSERT_NE(offset, std::string::npos) << section;
    FlipByte(copy, offset);

    const ProcessResult screen = RunProgram(copy, "--keys ''");
    EXPECT_EQ(screen.status, 1) << section;
    EXPECT_NE(screen.out.find(kDamaged), std::string::npos) << section;
    EXPECT_NE(screen.out.find("altered since it was built: reinstall it."), std::string::npos)
        << section;
    EXPECT_NE(screen.out.find("Press a key to quit"), std::string::npos) << section;
    for (const char* arguments : {"--calc 3 1=5mW", "--version"}) {
      const ProcessResult run = RunProgram(copy, arguments, "");
      EXPECT_EQ(run.status, 1) << section << " " << arguments;
      EXPECT_EQ(run.out, "") << section << " " << arguments;
      EXPECT_EQ(run.err,
                "logarix: The programme file is damaged or has been altered since it was built: "
                "reinstall it.\n")
          << section << " " << arguments;
    }
  }
}

TEST(Integrity, FilesThatAreNoWholeExecutableAreRefused) {
  const ScratchDirectory scratch;
  const std::string empty = scratch / "empty", text = scratch / "text",
                    truncated = scratch / "truncated";
  std::ofstream(empty).close();
  std::ofstream(text) << "#!/bin/sh\necho LOGARIX\n";
  const char* binary = std::getenv("LOGARIX_BINARY");
  ASSERT_NE(binary, nullptr);
  const std::string image = ReadWholeFile(binary);
  // Cut short inside its first segment: half the file may still hold all of
  // the loaded image when debug information follows it.
  std::ofstream(truncated, std::ios::binary) << image.substr(0, 4096);
  for (const std::string& file : {empty, text, truncated})
    EXPECT_EQ(CheckFile(file.c_str()).verdict, OwnCodeVerdict::Damaged) << file;
  EXPECT_EQ(CheckFile(binary).verdict, OwnCodeVerdict::Unchanged);
}

// A file that is not there, or that cannot be opened, was never read: it is
// not judged, and the check says why.
TEST(Integrity, FilesThatCannotBeReadAreNotJudged) {
  const ScratchDirectory scratch;
  const OwnCodeCheck missing = CheckFile((scratch / "missing").c_str());
  EXPECT_EQ(missing.verdict, OwnCodeVerdict::Unreadable);
  EXPECT_EQ(missing.error, ENOENT);
  const OwnCodeCheck underAFile =
      CheckFile((std::string(std::getenv("LOGARIX_BINARY")) + "/x").c_str());
  EXPECT_EQ(underAFile.verdict, OwnCodeVerdict::Unreadable);
  EXPECT_EQ(underAFile.error, ENOTDIR);
}

// The header fields and note layout of 32- and 64-bit files in either byte
// order, written out from the ELF format: a file with one loadable segment
// that holds the headers, the stamp note and some code, followed by bytes
// that no segment loads.
struct ElfShape {
  bool wide, big;
};

class SyntheticElf {
 public:
  explicit SyntheticElf(ElfShape shape) : shape_(shape) {
    const std::size_t header = shape.wide ? 64 : 52, phdr = shape.wide ? 56 : 32;
    noteAt = header + 2 * phdr;
    codeAt = noteAt + 28;
    loadedEnd = codeAt + 200;
    bytes.assign(loadedEnd + 100, 0x5A);
    for (std::size_t i = 0; i < header + 2 * phdr + 28; ++i) bytes[i] = 0;
    const unsigned char ident[] = {0x7F,
                                   'E',
                                   'L',
                                   'F',
                                   static_cast<unsigned char>(shape.wide ? 2 : 1),
                                   static_cast<unsigned char>(shape.big ? 2 : 1),
                                   1};
    std::copy(std::begin(ident), std::end(ident), bytes.begin());
    if (shape.wide) {
      Put(32, 8, header);     // e_phoff
      Put(40, 8, loadedEnd);  // e_shoff
      Put(54, 2, phdr);       // e_phentsize
      Put(56, 2, 2);          // e_phnum
      Put(60, 2, 3);          // e_shnum
    } else {
      Put(28, 4, header);
      Put(32, 4, loadedEnd);
      Put(42, 2, phdr);
      Put(44, 2, 2);
      Put(48, 2, 3);
    }
    const std::size_t load = header, note = header + phdr;
    Put(load, 4, 1);  // PT_LOAD from the start of the file
    Put(note, 4, 4);  // PT_NOTE
    if (shape.wide) {
      Put(load + 32, 8, loadedEnd);  // p_filesz
      Put(note + 8, 8, noteAt);      // p_offset
      Put(note + 32, 8, 28);
      Put(note + 48, 8, 4);  // p_align
    } else {
      Put(load + 16, 4, loadedEnd);
      Put(note + 4, 4, noteAt);
      Put(note + 16, 4, 28);
      Put(note + 28, 4, 4);
    }
    Put(noteAt, 4, 8);  // name size, "LOGARIX" and its NUL
    Put(noteAt + 4, 4, 8);
    Put(noteAt + 8, 4, 0x4C580001);
    std::copy_n("LOGARIX", 8, bytes.begin() + static_cast<long>(noteAt + 12));
  }

  void Put(std::size_t at, std::size_t width, std::uint64_t value) {
    for (std::size_t i = 0; i < width; ++i)
      bytes[at + (shape_.big ? width - 1 - i : i)] = static_cast<unsigned char>(value >> (8 * i));
  }

  // Stamped as the build does.
  std::vector<unsigned char> Stamped() const {
    std::vector<unsigned char> stamped = bytes;
    const auto layout = ReadImageLayout(stamped.data(), stamped.size());
    EXPECT_TRUE(layout && layout->stampAt == noteAt + 20);
    if (layout) StoreChecksum(stamped.data(), *layout, ImageChecksum(stamped.data(), *layout));
    return stamped;
  }

  std::vector<unsigned char> bytes;
  std::size_t noteAt, codeAt, loadedEnd;

 private:
  ElfShape shape_;
};

bool Judged(const std::string& file, const std::vector<unsigned char>& bytes) {
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
  return CheckFile(file.c_str()).verdict == OwnCodeVerdict::Unchanged;
}

TEST(Integrity, LoadedBytesAreCoveredInEveryElfShape) {
  const ScratchDirectory scratch;
  for (ElfShape shape : {ElfShape{true, false}, ElfShape{true, true}, ElfShape{false, false},
                         ElfShape{false, true}}) {
    const std::string name = std::string(shape.wide ? "64" : "32") + (shape.big ? "be" : "le");
    const SyntheticElf elf(shape);
    const std::vector<unsigned char> stamped = elf.Stamped();
    EXPECT_TRUE(Judged(scratch / name, stamped)) << name;
    EXPECT_FALSE(Judged(scratch / (name + "-unstamped"), elf.bytes)) << name;

    struct Change {
      const char* what;
      std::size_t offset;
      bool damage;
    };
    const std::size_t header = shape.wide ? 64 : 52;
    const Change changes[] = {
        {"code", elf.codeAt + 150, true},
        {"stamp", elf.noteAt + 20, true},
        {"segment flags", header + (shape.wide ? 4 : 24), true},
        {"e_flags", shape.wide ? 48u : 36u, true},
        // What strip and objcopy change: bytes no segment loads, and the
        // section table's place and count.
        {"unloaded byte", elf.loadedEnd + 10, false},
        {"e_shoff", shape.wide ? 41u : 33u, false},
        {"e_shnum", shape.wide ? 60u : 48u, false},
    };
    for (const Change& change : changes) {
      std::vector<unsigned char> changed = stamped;
      changed[change.offset] ^= 0x10;
      EXPECT_EQ(Judged(scratch / (name + "-" + change.what), changed), !change.damage)
          << name << ": " << change.what;
    }
  }
}

}  // namespace
}  // namespace logarix::shell
