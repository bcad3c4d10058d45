// The host services on Windows, run under Wine: the system's name and
// version, free space, LOGARIX.DOC replaced through a temporary file, and
// names and arguments between UTF-8 and UTF-16.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "host/files.h"
#include "host/host.h"
#include "host/windows_text.h"

namespace logarix::host {
namespace {

// A folder of the test's own in the temporary folder, made current while
// the test runs, as the help export writes to the current folder.
class InAFolderOfItsOwn : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temporary[MAX_PATH];
    ASSERT_GT(GetTempPathW(MAX_PATH, temporary), 0u);
    folder_ = std::wstring(temporary) + L"logarix-host-" + std::to_wstring(GetCurrentProcessId());
    ASSERT_TRUE(CreateDirectoryW(folder_.c_str(), nullptr) ||
                GetLastError() == ERROR_ALREADY_EXISTS);
    wchar_t found[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, found);
    found_ = found;
    ASSERT_TRUE(SetCurrentDirectoryW(folder_.c_str()));
  }
  void TearDown() override {
    SetCurrentDirectoryW(found_.c_str());
    for (const std::wstring& name : WideNames()) {
      const std::wstring path = folder_ + L"\\" + name;
      SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      if (!DeleteFileW(path.c_str())) RemoveDirectoryW(path.c_str());
    }
    RemoveDirectoryW(folder_.c_str());
  }

  std::vector<std::wstring> WideNames() const {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW((folder_ + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
      const std::wstring name = found.cFileName;
      if (name != L"." && name != L"..") names.push_back(name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
  }

  // In UTF-8, sorted.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const std::wstring& name : WideNames()) names.push_back(Utf8Of(name));
    std::sort(names.begin(), names.end());
    return names;
  }

  static std::string Contents(const char* name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::wstring folder_, found_;
};

std::span<const char> Bytes(const std::string& text) {
  return {text.data(), text.size()};
}

TEST_F(InAFolderOfItsOwn, AFileIsWrittenAndAnOlderOneReplacedWholeWithNothingLeftBehind) {
  const std::string first = "first\r\nline\r\n", second = "second";
  EXPECT_EQ(ReplaceFile("LOGARIX.DOC", Bytes(first)), FileOutcome::Written);
  EXPECT_EQ(Contents("LOGARIX.DOC"), first);
  EXPECT_EQ(ReplaceFile("LOGARIX.DOC", Bytes(second)), FileOutcome::Written);
  EXPECT_EQ(Contents("LOGARIX.DOC"), second);
  EXPECT_EQ(ReplaceFile("µ-and-ä.doc", Bytes(second)), FileOutcome::Written);
  EXPECT_EQ(Names(), (std::vector<std::string>{"LOGARIX.DOC", "µ-and-ä.doc"}));
}

TEST_F(InAFolderOfItsOwn, ReadOnlyFilesFoldersAndBadNamesAreLeftAlone) {
  std::ofstream("kept.doc") << "keep";
  ASSERT_TRUE(SetFileAttributesW(L"kept.doc", FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(ReplaceFile("kept.doc", Bytes("new")), FileOutcome::ReadOnly);
  EXPECT_EQ(Contents("kept.doc"), "keep");
  ASSERT_TRUE(CreateDirectoryW(L"folder.doc", nullptr));
  EXPECT_EQ(ReplaceFile("folder.doc", Bytes("new")), FileOutcome::NotPlainFile);
  EXPECT_EQ(ReplaceFile("no-such-folder\\LOGARIX.DOC", Bytes("new")), FileOutcome::Failed);
  EXPECT_EQ(ReplaceFile("bad\xFF.doc", Bytes("new")), FileOutcome::Failed);
  EXPECT_EQ(ReplaceFile("", Bytes("new")), FileOutcome::Failed);
  EXPECT_EQ(Names(), (std::vector<std::string>{"folder.doc", "kept.doc"}));
}

// The prefix of the tests' Wine says Windows 10, and RtlGetVersion tells it
// as it is.
TEST(HostOnWindows, TheSystemIsNamedWithItsVersionAndTheDriveHasFreeSpace) {
  const OsVersion os = HostOsVersion();
  EXPECT_EQ(os.name, "Windows");
  EXPECT_EQ(os.major, 10);
  EXPECT_EQ(os.minor, 0);
  EXPECT_GT(HostFreeClusters(), 0u);
}

TEST(HostOnWindows, TextsPassBetweenUtf8AndUtf16) {
  WideName name;
  ASSERT_TRUE(MakeWideName(name, "µ.txt", L".tmp"));
  EXPECT_EQ(std::wstring(name.chars), L"\u00B5.txt.tmp");
  EXPECT_FALSE(MakeWideName(name, "\xC3"));
  EXPECT_FALSE(MakeWideName(name, std::string_view("a\0b", 3)));
  EXPECT_FALSE(MakeWideName(name, std::string(2000, 'x')));
  EXPECT_EQ(Utf8Of(L"\u00B5\u03A9"), "\xC2\xB5\xCE\xA9");
  EXPECT_EQ(Utf8Of(std::wstring(1, static_cast<wchar_t>(0xD800))), "\xEF\xBF\xBD");
  const wchar_t* argv[] = {L"logarix", L"1=5 \u00B5W"};
  const Utf8Arguments arguments = Utf8ArgumentsOf(2, argv);
  EXPECT_STREQ(arguments.pointers[1], "1=5 \xC2\xB5W");
  EXPECT_EQ(arguments.pointers[2], nullptr);
}

}  // namespace
}  // namespace logarix::host
