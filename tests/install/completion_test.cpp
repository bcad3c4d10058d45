#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "support/process.h"

namespace logarix {
namespace {

using testing::ProcessResult;
using testing::RunProgram;

// A script for the shell, in a file of its own; removed again by the caller.
std::string ScriptFile(const std::string& name, const std::string& text) {
  const std::string file =
      ::testing::TempDir() + "/completion-" + std::to_string(getpid()) + "-" + name;
  std::ofstream(file) << text;
  return file;
}

std::set<std::string> Words(const std::string& text) {
  std::set<std::string> words;
  std::istringstream in(text);
  for (std::string word; in >> word;) words.insert(word);
  return words;
}

// The candidates bash's completion offers for the words typed, the last one
// being completed, as bash splits them (where '=' is a word of its own).
std::set<std::string> BashCandidates(const std::string& words) {
  const std::string completion = LOGARIX_COMPLETIONS "/logarix.bash";
  const std::string script =
      ScriptFile("bash", "source '" + completion + "'\n" + "COMP_WORDS=(" + words + ")\n" +
                             "COMP_CWORD=$((${#COMP_WORDS[@]} - 1))\n" + "_logarix\n" +
                             "printf '%s\\n' \"${COMPREPLY[@]}\"\n");
  const ProcessResult run = RunProgram("bash", script);
  std::remove(script.c_str());
  EXPECT_EQ(run.status, 0) << words << "\n" << run.err;
  EXPECT_EQ(run.err, "") << words;
  return Words(run.out);
}

TEST(BashCompletion, OffersOptionsConversionsFieldsAndFormats) {
  const std::pair<const char*, std::set<std::string>> cases[] = {
      {"logarix --d", {"--dump", "--display"}},
      {"logarix --dump ''", {"text", "json"}},
      {"logarix --dump = j", {"json"}},
      {"logarix --dump=j", {"--dump=json"}},
      {"logarix --display ''", {"colour", "mono"}},
      {"logarix --window --scale 1", {"1", "10", "11", "12", "13", "14", "15", "16"}},
      {"logarix --calc ''",
       {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "A", "B", "C", "-"}},
      {"logarix --calc 1", {"1", "10", "11", "12"}},
      {"logarix --calc 3 ''", {"1=", "2=", "3="}},
      {"logarix --calc 3 1=5mW ''", {"1=", "2=", "3="}},
      // Field 3 of these is a result.
      {"logarix --calc 7 ''", {"1=", "2="}},
      {"logarix --calc = B ''", {"1=", "2="}},
      // The text of an entry, a key script and lines on standard input are the user's.
      {"logarix --calc 3 1 = ''", {}},
      {"logarix --keys ''", {}},
      {"logarix --calc - ''", {}},
      // Without an option: the colour indexes.
      {"logarix 1", {"1", "10", "11", "12", "13", "14", "15"}},
      // Once a mode is chosen, only the options it takes, and help.
      {"logarix --calc 3 --", {"--calc", "--json", "--help", "--version"}},
      {"logarix --json --", {"--calc", "--json", "--help", "--version"}},
      {"logarix --window --s", {"--scale"}},
      {"logarix --keys 3 --d", {"--dump", "--display"}},
      {"logarix --dump=json --",
       {"--keys", "--dump", "--png", "--os-version", "--display", "--free-clusters", "--help",
        "--version"}},
  };
  for (const auto& [words, expected] : cases) EXPECT_EQ(BashCandidates(words), expected) << words;
}

// Every option that --help names is offered, and nothing else.
TEST(BashCompletion, OffersEveryOptionOfTheHelp) {
  std::set<std::string> options;
  std::istringstream help(testing::RunLogarix("--help").out);
  for (std::string line; std::getline(help, line);) {
    if (line.rfind("  -", 0) != 0) continue;
    std::istringstream words(line);
    for (std::string word; words >> word && word[0] == '-';) {
      if (word.back() == ',') word.pop_back();
      if (word != "-") options.insert(word);  // --calc - reads standard input
    }
  }
  EXPECT_GE(options.size(), 10u);
  EXPECT_EQ(BashCandidates("logarix -"), options);
}

// zsh's completion system, run in an interactive zsh on a pseudo-terminal:
// what it lists after the words typed and a Tab.
std::string ZshListing(const std::string& typed) {
  const std::string script =
      ScriptFile("zsh",
                 "zmodload zsh/zpty\n"
                 "zpty z zsh -f -i\n"
                 "zpty -w z \"PROMPT='ZLE>'; fpath=(" LOGARIX_COMPLETIONS
                 " \\$fpath); "
                 "autoload -U compinit; compinit -u -D; unsetopt beep; LISTMAX=1000; "
                 "zstyle ':completion:*:descriptions' format '<%d>'; print SET''UP\"\n"
                 // Each step waits for what the shell prints, never for a time: the
                 // line editor lists nothing while typed keys are still pending, so the
                 // words go only once it prompts, the next command once the listing
                 // has begun.
                 "zpty -r z out '*SETUP*ZLE>*'\n"
                 "zpty -n -w z \"$1\"$'\\t'\n"
                 "zpty -r z out '*<*>*'\n"
                 "zpty -n -w z $'\\x15'\"print LISTED''DONE\"$'\\n'\n"
                 "zpty -r z rest '*LISTEDDONE*'\n"
                 "print -r -- \"$out$rest\"\n"
                 "zpty -d z\n");
  const ProcessResult run = RunProgram("timeout 20 zsh -f " + script, "'" + typed + "'");
  std::remove(script.c_str());
  EXPECT_EQ(run.status, 0) << typed << "\n" << run.err;
  return run.out;
}

TEST(ZshCompletion, OffersOptionsConversionsFieldsAndFormats) {
  const std::string scale = ZshListing("logarix --window --scale ");
  EXPECT_NE(scale.find("16"), std::string::npos) << scale;

  const std::string dump = ZshListing("logarix --dump ");
  EXPECT_NE(dump.find("<format>"), std::string::npos) << dump;
  EXPECT_NE(dump.find("json"), std::string::npos) << dump;
  EXPECT_NE(dump.find("text"), std::string::npos) << dump;

  const std::string calc = ZshListing("logarix --calc ");
  for (const char* shown : {"<conversion>", "voltage ratio", "Yagi", "standard input"})
    EXPECT_NE(calc.find(shown), std::string::npos) << shown << "\n" << calc;

  const std::string fields = ZshListing("logarix --calc 7 ");
  EXPECT_NE(fields.find("field 2"), std::string::npos) << fields;
  EXPECT_EQ(fields.find("field 3"), std::string::npos) << fields;

  // The options that go with a mode, and not the others.
  const std::string window = ZshListing("logarix --window --");
  EXPECT_NE(window.find("--scale"), std::string::npos) << window;
  for (const char* other : {"--json", "--keys", "--dump", "--calc"})
    EXPECT_EQ(window.find(other), std::string::npos) << other << "\n" << window;

  const std::string options = ZshListing("logarix --");
  for (const char* option :
       {"--window", "--scale", "--crt", "--calc", "--json", "--keys", "--dump", "--png",
        "--os-version", "--display", "--free-clusters", "--help", "--version"})
    EXPECT_NE(options.find(option), std::string::npos) << option << "\n" << options;
}

}  // namespace
}  // namespace logarix
