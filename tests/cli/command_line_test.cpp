#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "cli/command_line.h"
#include "support/process.h"
#include "support/sanitized.h"

namespace logarix::cli {
namespace {

CommandLine Parse(std::vector<const char*> words) {
  words.insert(words.begin(), "logarix");
  return ParseCommandLine(static_cast<int>(words.size()), words.data());
}

TEST(CommandLine, PortOptionsComeOutBeforeTheColourArguments) {
  const CommandLine line =
      Parse({"7", "--keys", "<F1>", "--dump=json", "3", "--os-version", "5.0"});
  EXPECT_EQ(line.error, "");
  EXPECT_EQ(line.mode, Mode::Keys);
  EXPECT_EQ(line.script, "<F1>");
  EXPECT_EQ(line.dump, DumpFormat::Json);
  EXPECT_EQ(line.positional, (std::vector<std::string>{"7", "3"}));
  EXPECT_EQ(line.headless.os.major, 5);
  EXPECT_EQ(line.headless.os.minor, 0);
  EXPECT_EQ(Parse({"-1", "$F"}).positional, (std::vector<std::string>{"-1", "$F"}));
}

TEST(CommandLine, ShortHelpAndVersionAreNoColourArguments) {
  EXPECT_EQ(Parse({"-h"}).mode, Mode::Help);
  EXPECT_EQ(Parse({"-V"}).mode, Mode::Version);
  EXPECT_EQ(Parse({"-h"}).positional, std::vector<std::string>{});
  EXPECT_EQ(Parse({"-v", "-H"}).positional, (std::vector<std::string>{"-v", "-H"}));
}

TEST(CommandLine, MistakesAreNamed) {
  const std::pair<std::vector<const char*>, const char*> cases[] = {
      {{"--dump", "xml", "--keys", ""}, "'xml'"},
      {{"--display", "green", "--keys", ""}, "'green'"},
      {{"--os-version", "six", "--keys", ""}, "'six'"},
      {{"--free-clusters", "-5", "--keys", ""}, "'-5'"},
      {{"--keys"}, "--keys needs a value"},
      {{"--frobnicate"}, "'--frobnicate'"},
      {{"--display", "mono"}, "only with --keys"},
      // Control bytes are named, never sent to the terminal as they are.
      {{"--\x1B[2J"}, "unknown option '--\\x1B[2J'"},
      {{"--dump", "\x1B]0;x\a", "--keys", ""}, "not '\\x1B]0;x\\x07'"},
      {{"--keys", "", "--free-clusters", "9\x9B"}, "not '9\\x9B'"},
      {{"--window", "--free-clusters", "5"}, "only with --keys"},
      {{"--png", "screen.png"}, "--png works only with --keys"},
      {{"--keys", "", "--png", ""}, "--png needs a file name"},
      {{"--scale", "2"}, "only with --window"},
      {{"--crt", "--keys", ""}, "only with --window"},
      {{"--window", "--scale", "0"}, "'0'"},
      {{"--window", "--scale", "17"}, "'17'"},
      {{"--window", "--scale", "2\x1b"}, "'2\\x1B'"},
      {{"--calc", "3", "--crt=yes"}, "--crt takes no value"},
  };
  for (const auto& [words, named] : cases)
    EXPECT_NE(Parse(words).error.find(named), std::string::npos)
        << named << ": " << Parse(words).error;
}

// Each option is taken in its modes alone; the modes themselves exclude
// each other, but help and the version go with anything.
TEST(CommandLine, OptionsOutsideTheirModeAreRefused) {
  const std::pair<std::vector<const char*>, const char*> refused[] = {
      {{"--json"}, "--json works only with --calc"},
      {{"--json", "7"}, "--json works only with --calc"},
      {{"--keys", "3", "--json"}, "--json works only with --calc"},
      {{"--dump", "text"}, "--dump works only with --keys"},
      {{"--calc", "3", "--dump=json"}, "--dump works only with --keys"},
      {{"--calc", "3", "--os-version", "5.0"}, "--os-version works only with --keys"},
      {{"--keys", "3", "--scale", "2"}, "--scale works only with --window"},
      {{"--calc", "3", "--keys", "3"},
       "--calc and --keys are two ways to run the program: give one of them"},
      {{"--window", "--calc", "-"},
       "--window and --calc are two ways to run the program: give one of them"},
  };
  for (const auto& [words, error] : refused) EXPECT_EQ(Parse(words).error, error) << error;

  const std::pair<std::vector<const char*>, Mode> taken[] = {
      {{"--calc", "3", "--json", "1=5"}, Mode::Calc},
      {{"--json", "--calc", "-"}, Mode::Calc},
      {{"--dump", "json", "--keys", "3", "--display", "mono"}, Mode::Keys},
      {{"--json", "--help"}, Mode::Help},
      {{"--help", "--calc", "3", "--dump", "json"}, Mode::Help},
      {{"--keys", "3", "--version"}, Mode::Version},
      {{"-V", "-h"}, Mode::Help},
  };
  for (const auto& [words, mode] : taken) {
    const CommandLine line = Parse(words);
    EXPECT_EQ(line.error, "") << words[0];
    EXPECT_EQ(line.mode, mode) << words[0];
  }
}

TEST(CommandLine, WindowAndPictureOptionsWhereTheBuildHasThem) {
  const CommandLine window = Parse({"--window", "--scale", "2", "--crt", "9"});
  if (kBuiltFrontends.window) {
    EXPECT_EQ(window.error, "");
    EXPECT_EQ(window.mode, Mode::Window);
    EXPECT_EQ(window.scale, 2);
    EXPECT_TRUE(window.crt);
    EXPECT_EQ(window.positional, (std::vector<std::string>{"9"}));
  } else {
    EXPECT_NE(window.error.find("this build has no window"), std::string::npos) << window.error;
  }
  const CommandLine picture = Parse({"--keys", "3", "--png=form.png"});
  if (kBuiltFrontends.png) {
    EXPECT_EQ(picture.error, "");
    EXPECT_EQ(picture.png, "form.png");
    EXPECT_FALSE(picture.dumpGiven);
  } else {
    EXPECT_NE(picture.error.find("this build has no PNG"), std::string::npos) << picture.error;
  }
}

// The window and the pictures are a program of their own, beside this one
// or installed in libexec/logarix; where there is none, they say which
// they looked for.
TEST(CommandLine, WithoutThePixelProgramTheWindowAndPicturesAreRefusedByName) {
  if (!kBuiltFrontends.window || !kBuiltFrontends.png) GTEST_SKIP() << "this build has no pixels";
  const char* binary = std::getenv("LOGARIX_BINARY");
  ASSERT_NE(binary, nullptr);
  const std::filesystem::path alone =
      std::filesystem::path(::testing::TempDir()) / ("logarix-alone-" + std::to_string(getpid()));
  std::filesystem::create_directories(alone);
  std::filesystem::copy_file(binary, alone / "logarix",
                             std::filesystem::copy_options::overwrite_existing);
  const std::string err = (alone / "err").string();
  const std::string missing = "cannot run the pixel program " + alone.string() +
                              "/../libexec/logarix/logarix-pixels: No such file or directory\n";
  const struct {
    std::string arguments;
    int status;
    std::string message;
  } cases[] = {
      {"--window", 4, "logarix: --window: " + missing},
      {"--keys 3 --png " + (alone / "form.png").string(), 2, "logarix: --png: " + missing}};
  for (const auto& c : cases) {
    const int status =
        std::system(((alone / "logarix").string() + " " + c.arguments + " 2> " + err).c_str());
    EXPECT_EQ(WEXITSTATUS(status), c.status) << c.arguments;
    EXPECT_EQ(testing::ReadWholeFile(err), c.message);
  }
  std::filesystem::remove_all(alone);
}

// Without /proc (a bare chroot) the program finds its folder by the name it
// was started as, never the current directory: a program of that name
// there is not run.
TEST(CommandLine, WithoutProcThePixelProgramBesideItIsRunNotOneInTheCurrentDirectory) {
  if (!kBuiltFrontends.png) GTEST_SKIP() << "this build has no PNG pictures";
  if (testing::kSanitized) GTEST_SKIP() << testing::kNoProcUnderSanitizers;
  const char* binary = std::getenv("LOGARIX_BINARY");
  ASSERT_NE(binary, nullptr);
  namespace fs = std::filesystem;
  const fs::path top =
      fs::path(::testing::TempDir()) / ("logarix-noproc-" + std::to_string(getpid()));
  const fs::path folder = top / "folder", elsewhere = top / "elsewhere";
  fs::create_directories(folder);
  fs::create_directories(elsewhere);
  for (const char* name : {"logarix", "logarix-pixels"})
    fs::copy_file(fs::path(binary).parent_path() / name, folder / name);
  std::ofstream(elsewhere / "logarix-pixels") << "#!/bin/sh\ntouch decoy-ran\n";
  fs::permissions(elsewhere / "logarix-pixels", fs::perms::owner_all);
  const std::string err = (top / "err").string();
  const int status = std::system(
      ("unshare --mount --propagation private sh -c 'umount -l /proc && cd " + elsewhere.string() +
       " && exec ../folder/logarix --keys 3 --png form.png' 2> " + err)
          .c_str());
  const std::string message = testing::ReadWholeFile(err);
  if (message.find("unshare") != std::string::npos || message.find("umount") != std::string::npos) {
    fs::remove_all(top);
    GTEST_SKIP() << "no mount namespace without /proc here: " << message;
  }
  EXPECT_EQ(WEXITSTATUS(status), 0) << message;
  std::error_code noPicture;
  EXPECT_GT(fs::file_size(elsewhere / "form.png", noPicture), 0u) << noPicture.message();
  EXPECT_FALSE(fs::exists(elsewhere / "decoy-ran"));
  fs::remove_all(top);
}

TEST(CommandLine, TheProgramSaysWhatIsWrongAndEndsWithTwo) {
  const testing::ProcessResult bad = testing::RunLogarix("--keys '<Nope>'");
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("<Nope>"), std::string::npos);
  // The terminal that shows the message is given no escape sequence.
  const testing::ProcessResult escaped = testing::RunLogarix("--keys \"$(printf '<\\033[2J>')\"");
  EXPECT_EQ(escaped.status, 2);
  EXPECT_EQ(escaped.err, "logarix: key script: unknown key name '<\\x1B[2J>'\n");
  const testing::ProcessResult help = testing::RunLogarix("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--calc N [FIELD=TEXT ...]"), std::string::npos);
  // Once the full-screen program, which this would have started.
  const testing::ProcessResult json = testing::RunLogarix("--json");
  EXPECT_EQ(json.status, 2);
  EXPECT_EQ(json.out, "");
  EXPECT_EQ(json.err.substr(0, json.err.find('\n') + 1),
            "logarix: --json works only with --calc\n");
  EXPECT_NE(json.err.find("Usage:\n  logarix [BG [MENU]]\n"), std::string::npos) << json.err;
}

}  // namespace
}  // namespace logarix::cli
