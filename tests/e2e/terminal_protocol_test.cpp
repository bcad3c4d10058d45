// The program's conversation with the terminal, byte by byte: what it asks,
// the keyboard protocol it pushes and pops, the frames it wraps, and the
// plain message it leaves when there is no terminal at all.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "e2e/pty_terminal.h"
#include "e2e/tmux_session.h"

namespace logarix::e2e {
namespace {

constexpr char kAlternateScreenOn[] = "\x1b[?1049h";
constexpr char kKittyPush[] = "\x1b[>31u";
constexpr char kSynchronisedStart[] = "\x1b[?2026h";
constexpr char kSynchronisedEnd[] = "\x1b[?2026l";
constexpr char kEscBeforeAltOff[] = "\x1b[?1036l\x1b[?1039l";
constexpr char kCursorColourReset[] = "\x1b]112\x1b\\";
// Colours reset, the cursor's own shape, shown, then the main screen.
constexpr char kGivenBack[] = "\x1b[0m\x1b[0 q\x1b[?25h\x1b[?1049l";

#if defined(LOGARIX_BEEP_IS_BELL)
constexpr bool kBeepIsTheBell = true;
#else
constexpr bool kBeepIsTheBell = false;
#endif

std::size_t Count(const std::string& text, std::string_view what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class TerminalProtocol : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(ProgramPath().empty()) << "LOGARIX_BINARY is not set"; }
};

TEST_F(TerminalProtocol, AKittyTerminalGetsTheKeyboardProtocolAndItsKeysWork) {
  PtyTerminal terminal({});
  ASSERT_TRUE(terminal.waitForOutput("Decibel calculator"));
  // Pushed once the terminal has answered, which the first frame does not
  // wait for.
  ASSERT_TRUE(terminal.waitForOutput(kKittyPush));
  const std::string& out = terminal.output();
  EXPECT_LT(out.find(kAlternateScreenOn), out.find(kKittyPush));

  const std::size_t pushed = out.find(kKittyPush);
  terminal.type("\x1b[P");  // F1
  ASSERT_TRUE(terminal.waitForOutput("Use Page Up/Down"));
  EXPECT_NE(out.find(kSynchronisedStart, pushed), std::string::npos);
  // Right Shift alone, pressed and let go, closes the help viewer.
  const std::size_t helpShown = terminal.output().size();
  terminal.type("\x1b[57447;2u\x1b[57447;2:3u");
  EXPECT_TRUE(terminal.waitForOutput("Press keys 1 - C", helpShown));

  terminal.type("\x1b[120;3u");  // Alt X
  EXPECT_EQ(terminal.waitForExit(), 0);
  // The keyboard protocol popped, Esc before Alt given back as the
  // terminal did not tell of it (reset), the cursor's colour reset.
  EXPECT_TRUE(terminal.output().ends_with(std::string("\x1b[<u") + kEscBeforeAltOff +
                                          kCursorColourReset + kGivenBack));
  EXPECT_TRUE(terminal.settingsAsBefore());
}

TEST_F(TerminalProtocol, ALegacyTerminalKeepsItsKeyboardAndPlainFrames) {
  PtyTerminal terminal({.term = "xterm-256color", .kittyKeyboard = false, .synchronised = false});
  ASSERT_TRUE(terminal.waitForOutput("Decibel calculator"));
  terminal.type("\x1bx");  // Alt X as Esc x
  EXPECT_EQ(terminal.waitForExit(), 0);
  const std::string& out = terminal.output();
  EXPECT_EQ(out.find(kKittyPush), std::string::npos);
  EXPECT_EQ(out.find(kSynchronisedStart), std::string::npos);
  EXPECT_TRUE(out.ends_with(kGivenBack));
  EXPECT_TRUE(terminal.settingsAsBefore());
}

// A statically linked program has no tone to play: a rejected entry rings
// the terminal's bell, and the program goes on.
TEST_F(TerminalProtocol, WithoutAToneARejectedEntryRingsTheBell) {
  if (!kBeepIsTheBell) GTEST_SKIP() << "this build plays a tone where a sound device answers";
  PtyTerminal terminal({.term = "xterm-256color", .kittyKeyboard = false, .synchronised = false});
  ASSERT_TRUE(terminal.waitForOutput("Decibel calculator"));
  terminal.type("6");
  ASSERT_TRUE(terminal.waitForOutput("Load VSWR"));
  const std::size_t formShown = terminal.output().size();
  terminal.type("\x1b[H1.000\r");  // Home, a VSWR below the limits, Enter
  ASSERT_TRUE(terminal.waitForOutput("\a", formShown));
  terminal.type("\x1b\x1bx");  // Esc, then Alt X as Esc x
  EXPECT_EQ(terminal.waitForExit(), 0);
  EXPECT_TRUE(terminal.output().ends_with(kGivenBack));
  EXPECT_TRUE(terminal.settingsAsBefore());
}

// Keys typed ahead, or pasted, arrive in one read: none is lost, and the
// sequences among them are still told apart.
TEST_F(TerminalProtocol, TypedAheadKeysAllArrive) {
  PtyTerminal terminal({.term = "xterm-256color", .kittyKeyboard = false, .synchronised = false});
  ASSERT_TRUE(terminal.waitForOutput("Decibel calculator"));
  const std::size_t titleShown = terminal.output().size();
  // Keys the menu and the form ignore, between those that count.
  const std::string ignored(100, 'x');
  std::string keys = ignored + "3" + ignored + "\x1b[H" + ignored;
  for (int i = 0; i < 7; ++i) keys += "\x1b[3~";
  keys += ignored + "5 mW\r";
  terminal.type(keys);
  EXPECT_TRUE(terminal.waitForOutput("-23.01", titleShown));
  terminal.type("\x1b\x1bx");  // Esc, then Alt X
  EXPECT_EQ(terminal.waitForExit(), 0);
}

// A European keyboard's µ key, as UTF-8 text and as a kitty key with its
// text: 5 µW is -23.01 dBm and -53.01 dBW, and the field shows the µ.
TEST_F(TerminalProtocol, ATypedMicroSignIsTheMicroPrefix) {
  struct Case {
    PtyOptions options;
    const char* micro;
  };
  const Case cases[] = {
      {{.term = "xterm-256color", .kittyKeyboard = false, .synchronised = false}, "\xC2\xB5"},
      {{}, "\x1b[181;;181u"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options.term);
    PtyTerminal terminal(c.options);
    ASSERT_TRUE(terminal.waitForOutput("Decibel calculator"));
    terminal.type("3");
    ASSERT_TRUE(terminal.waitForOutput("30.00 dBm"));
    const std::size_t formShown = terminal.output().size();
    std::string keys = "\x1b[H";
    for (int i = 0; i < 7; ++i) keys += "\x1b[3~";
    terminal.type(keys + "5 " + c.micro + "W\r");
    EXPECT_TRUE(terminal.waitForOutput("-53.01", formShown));
    const std::string typed = terminal.output().substr(formShown);
    EXPECT_NE(typed.find("\xC2\xB5"), std::string::npos);
    EXPECT_NE(typed.find("-23.01"), std::string::npos);
    EXPECT_EQ(typed.find("36.99"), std::string::npos);
    EXPECT_EQ(typed.find('\a'), std::string::npos);
    terminal.type("\x1b\x1bx");  // Esc, then Alt X
    EXPECT_EQ(terminal.waitForExit(), 0);
  }
}

struct SplitCase {
  const char* name;
  const char* escDelay;
  int gapMilliseconds;
};

void PrintTo(const SplitCase& c, std::ostream* os) {
  *os << c.name;
}

class SplitArrow : public ::testing::TestWithParam<SplitCase> {
 protected:
  void SetUp() override { ASSERT_FALSE(ProgramPath().empty()) << "LOGARIX_BINARY is not set"; }
};

// Down's bytes a packet apart, as over a slow link: the cursor goes to
// field 2, where 12.34 dBm gives -17.66 dBW. Taken as Esc, [ and B, they
// would close the form and open conversion B instead.
TEST_P(SplitArrow, StaysOneKeyWithinTheEscDelay) {
  PtyTerminal terminal({.term = "xterm-256color",
                        .kittyKeyboard = false,
                        .synchronised = false,
                        .escDelay = GetParam().escDelay});
  ASSERT_TRUE(terminal.waitForOutput("Decibel calculator"));
  terminal.type("3");
  ASSERT_TRUE(terminal.waitForOutput("30.00 dBm"));
  const std::size_t formShown = terminal.output().size();
  terminal.type("\x1b");
  std::this_thread::sleep_for(std::chrono::milliseconds(GetParam().gapMilliseconds));
  terminal.type("[B");
  terminal.type("12.34\r");
  EXPECT_TRUE(terminal.waitForOutput("-17.66", formShown));
  EXPECT_EQ(terminal.output().find("Frequency MHz", formShown), std::string::npos);
  terminal.type("\x1b\x1bx");  // Esc, then Alt X
  EXPECT_EQ(terminal.waitForExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Terminal, SplitArrow,
                         ::testing::Values(
                             // Longer than a wait of 50 ms allows, well within the default.
                             SplitCase{"ByDefault", "", 80},
                             // Past the default delay, within the one ESCDELAY asks for.
                             SplitCase{"WithALongerEscDelay", "2000", 500}),
                         [](const ::testing::TestParamInfo<SplitCase>& info) {
                           return info.param.name;
                         });

// Every frame once the terminal has said that it offers them; the first,
// drawn before its answer comes, is a plain one.
TEST_F(TerminalProtocol, EveryFrameIsOneSynchronisedUpdate) {
  PtyTerminal terminal({});
  ASSERT_TRUE(terminal.waitForOutput("Decibel calculator"));
  terminal.type("3");
  ASSERT_TRUE(terminal.waitForOutput("dBm"));
  const std::size_t formShown = terminal.output().size();
  terminal.type("\x1b[27u6");  // Esc, 6
  ASSERT_TRUE(terminal.waitForOutput("Load VSWR", formShown));
  terminal.type("\x1b[27u");
  terminal.type("\x1b[120;3u");
  EXPECT_EQ(terminal.waitForExit(), 0);
  const std::string& out = terminal.output();
  // One end per start, each after its start: kitty logs a warning for an
  // end without one.
  EXPECT_EQ(Count(out, kSynchronisedEnd), Count(out, kSynchronisedStart));
  EXPECT_GE(Count(out, kSynchronisedStart), 4u);
  std::size_t at = 0;
  for (std::size_t end; (end = out.find(kSynchronisedEnd, at)) != std::string::npos; at = end + 1) {
    const std::size_t start = out.rfind(kSynchronisedStart, end);
    ASSERT_NE(start, std::string::npos);
    EXPECT_GE(start, at) << "an end without its start";
  }
}

// Over a slow link the answers come late: the first frame is there before
// them, keys typed meanwhile count, the keyboard protocol follows the
// answers, and the answers are never typed into the form: their digits
// there would make the 50 W typed after them another power.
TEST_F(TerminalProtocol, TheFirstFrameComesBeforeTheAnswersAndKeysWorkMeanwhile) {
  PtyTerminal terminal({.holdAnswers = true});
  ASSERT_TRUE(terminal.waitForOutput("Decibel calculator"));
  terminal.type("3");
  ASSERT_TRUE(terminal.waitForOutput("30.00 dBm"));
  EXPECT_EQ(terminal.output().find(kKittyPush), std::string::npos);

  terminal.releaseAnswers();
  ASSERT_TRUE(terminal.waitForOutput(kKittyPush));
  const std::size_t pushed = terminal.output().find(kKittyPush);
  // 50 over 1.000 W, the 000 left over deleted, Enter as the protocol sends it.
  terminal.type("50\x1b[3~\x1b[3~\x1b[3~\x1b[13u");
  ASSERT_TRUE(terminal.waitForOutput("16.99", pushed));  // dBW
  EXPECT_NE(terminal.output().find(kSynchronisedStart, pushed), std::string::npos);
  terminal.type("\x1b[27u\x1b[120;3u");  // Esc, Alt X
  EXPECT_EQ(terminal.waitForExit(), 0);
  EXPECT_TRUE(terminal.terminalGivenBack());
}

// Ended before the terminal has answered, the program waits for the
// answers (as long as a terminal may take) before it gives the terminal
// back: otherwise they would reach the shell as if typed.
TEST_F(TerminalProtocol, AnswersStillToComeAreNotLeftForTheShell) {
  PtyTerminal terminal({.term = "xterm-256color", .kittyKeyboard = false, .holdAnswers = true});
  ASSERT_TRUE(terminal.waitForOutput("Decibel calculator"));
  terminal.type("\x1bx");  // Alt X as Esc x
  // Time enough to have ended, had it not waited.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  terminal.releaseAnswers();
  EXPECT_EQ(terminal.waitForExit(), 0);
  EXPECT_TRUE(terminal.terminalGivenBack());
  EXPECT_EQ(terminal.unreadInput(), 0u);
}

// A terminal that never answers holds nothing up for long, on the way out
// either.
TEST_F(TerminalProtocol, ATerminalThatNeverAnswersStillGetsEverything) {
  PtyTerminal terminal({.term = "xterm-256color", .kittyKeyboard = false, .holdAnswers = true});
  ASSERT_TRUE(terminal.waitForOutput("Decibel calculator"));
  terminal.type("3");
  ASSERT_TRUE(terminal.waitForOutput("30.00 dBm"));
  terminal.type("\x1b\x1bx");  // Esc, then Alt X as Esc x
  EXPECT_EQ(terminal.waitForExit(), 0);
  EXPECT_TRUE(terminal.terminalGivenBack());
  EXPECT_EQ(terminal.output().find(kSynchronisedStart), std::string::npos);
}

TEST_F(TerminalProtocol, WithoutATerminalTheMessageGoesToStandardErrorAsPlainText) {
  const std::string errors =
      (std::filesystem::temp_directory_path() / ("logarix-e2e-stderr-" + std::to_string(getpid())))
          .string();
  int status = -1;
  const std::string shown =
      RunCommand({"sh", "-c", "exec \"$0\" 2>\"$1\" </dev/null", ProgramPath(), errors}, &status);
  EXPECT_EQ(status, 4);
  EXPECT_EQ(shown, "");
  std::stringstream text;
  text << std::ifstream(errors).rdbuf();
  std::filesystem::remove(errors);
  // No key is asked for, since none can come; the calculator is pointed out.
  EXPECT_EQ(text.str(),
            "Programme can't run...\nNeeds a VGA colour monitor\n"
            "Calculations without a terminal: logarix --calc (see logarix --help)\n");
}

}  // namespace
}  // namespace logarix::e2e
