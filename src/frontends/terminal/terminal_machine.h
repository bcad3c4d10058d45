#pragma once
// The machine users run: the program's page, keyboard and beep on the
// terminal it was started in, and that terminal given back as it was found
// however the program ends.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "frontends/terminal/key_decoder.h"
#include "frontends/terminal/screen_writer.h"
#include "frontends/terminal/sound.h"
#include "frontends/terminal/terminal_identity.h"
#include "frontends/terminal/terminal_modes.h"
#include "platform/cp437.h"
#include "platform/machine.h"

namespace logarix::terminal {

struct TerminalOptions {
  int inFd = 0;  // the keyboard; when no terminal, the controlling terminal is read
  int outFd = 1;
  TerminalNames names;         // TERM and the variables by which a terminal says what it is
  std::string_view colorTerm;  // COLORTERM
  std::string_view escDelay;   // ESCDELAY
  bool inTmux = false;         // TMUX is set
  StandInSets standIns;        // how the program's own glyphs may be shown
};

// The standard input and output, TERM and the terminal's other variables,
// COLORTERM, ESCDELAY and TMUX; no stand-ins.
TerminalOptions TerminalOptionsFromEnvironment();

// False for an empty TERM, dumb and the terminals known to have no colour.
bool TermHasColour(std::string_view term);

// False for the Linux console and GNU screen, whose alternate screen is off
// unless its user turns it on; tmux, which may call itself screen, has one.
bool TermHasAlternateScreen(std::string_view term, bool inTmux);

// Keystrokes typed ahead: enough for a paste, so that the input is read on
// to any user break behind it.
inline constexpr int kTypedAheadCapacity = 16384;
using TypedAhead = RingQueue<platform::KeyStroke, kTypedAheadCapacity>;

class TerminalMachine final : public platform::Machine {
 public:
  explicit TerminalMachine(TerminalOptions options);
  ~TerminalMachine() override;
  TerminalMachine(const TerminalMachine&) = delete;
  TerminalMachine& operator=(const TerminalMachine&) = delete;

  platform::VideoFound videoFound() override;
  void enterTextMode() override;
  std::uint8_t displayCode() override;
  void restoreVideo(std::uint8_t savedMode, std::uint8_t exitFont) override;

  platform::KeyStroke readKey() override;
  bool keyWaiting() override;
  platform::ShiftState shiftState() override;
  void waitForEvent(std::uint32_t pollMicroseconds) override;

  void wait(std::uint32_t microseconds) override;
  void tone(unsigned frequencyHz, std::uint32_t microseconds) override;

  host::OsVersion osVersion() override;
  std::uint64_t freeClusters() override;

  // The signal that ended the run (SIGTERM, SIGHUP and every other that
  // ends a process by default, bar the faults), else 0.
  int endingSignal() const { return endingSignal_; }

 private:
  void enterTerminal();
  void askTerminal();
  void useAnswers();
  void identifyTerminal();
  std::string_view escBeforeAltUndo(char (&undo)[32]) const;
  std::string_view paletteUndo(char (&undo)[kUndoCapacity]) const;
  std::string_view cursorColourUndo(char (&undo)[64]) const;
  void awaitAnswers();
  void readTerminalSize();
  void present();
  void pump(std::int64_t timeoutMicroseconds);
  void takeEvents();
  void service();
  void suspend();
  bool ending();
  void userBreak();
  bool waitCutShort() const;
  static bool KeepSounding(void* machine);
  void writeFinalText() const;

  // xterm's metaSendsEscape and altSendsEscape: Alt with a key sent as
  // ESC and the key.
  static constexpr int kEscBeforeAltModes[] = {1036, 1039};

  TerminalOptions options_;
  int openedFd_ = -1;                 // the controlling terminal, opened for the keyboard
  bool displayable_ = false;          // a colour terminal on the output
  bool alternateScreen_ = true;       // else the screen is cleared at the end
  bool active_ = false;               // the terminal is in the program's modes now
  bool asked_ = false;                // the terminal was asked what it offers
  bool querying_ = false;             // ... and its answers are still to come
  std::int64_t answersDue_ = 0;       // ... by then, if at all
  bool kittyOffered_ = false;         // the answers so far: the keyboard protocol is there
  bool synchronisedOffered_ = false;  // ... and synchronised updates
  bool answered_ = false;             // the device attributes came back, ending the answers
  bool answersUsed_ = false;          // ... and what they offer is in use
  char versionText_[kAnswerTextCapacity] = {};  // XTVERSION's answer
  TerminalReplies replies_;                     // what the terminal said of itself
  TerminalIdentity identity_;                   // which terminal it is, as far as told
  // DECRPM's states of those modes as found; none where untold.
  std::array<std::optional<int>, std::size(kEscBeforeAltModes)> escBeforeAltStates_{};
  int escBeforeAltUndo_ = -1;  // where their undo is
  struct FoundColour {
    bool known = false;
    AnsweredColour rgb;
  };
  std::array<FoundColour, 16> foundPalette_{};  // the terminal's 16 colours, where it answered
  int paletteUndo_ = -1;
  FoundColour foundCursor_;  // the cursor's colour, where it answered
  int cursorColourUndo_ = -1;
  bool inputEnded_ = false;
  bool quitAsked_ = false;  // Alt X or Ctrl-C at the notice: no key is waited for now
  bool suspendAsked_ = false;
  int endingSignal_ = 0;
  TerminalModes modes_;
  ScreenWriter writer_;
  platform::VideoState shownVideo_;  // what the last frame was made from
  bool shownValid_ = false;
  KeyDecoder decoder_;
  InputQueue decoded_;  // straight from the decoder, replies included
  TypedAhead keys_;     // keystrokes waiting for the program
  Sound sound_;
};

}  // namespace logarix::terminal
