// Whole sessions: any key script run on the headless machine from start-up
// to its end, as --keys runs it. Whenever the program waits for a key, the
// state it has reached must hold: the form's cursor inside its field's
// columns and on an editable row, every stored value finite, HelpTopLine
// from 0 to 141, and the page as it was once the help viewer has closed.
// A session ends with Alt X, a user break or the end of its keys; a fault
// is a failure.
//
// Input: a key script; one that does not read is passed over.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "conversions/catalogue.h"
#include "conversions/form_state.h"
#include "fuzz_support.h"
#include "help/help_viewer.h"
#include "platform/headless.h"
#include "platform/key_script.h"
#include "shell/program_state.h"
#include "shell/run.h"

namespace logarix::fuzz {
namespace {

// The form's value field spans window columns 35 to 58; its window starts
// at screen column 10, row 17. Field 3 of conversions 7, 10, 11 and 12 is a
// result.
constexpr int kFirstValueColumn = 35, kLastValueColumn = 58;
constexpr int kFormLeft = 10, kFormTop = 17;
constexpr int kLastTopLine = 141;

int LastEditableRow(int conversion) {
  return conversion == 7 || conversion == 10 || conversion == 11 || conversion == 12 ? 3 : 4;
}

bool Is(platform::KeyStroke key, std::uint8_t character, std::uint8_t scan) {
  return key.character == character && key.scanCode == scan;
}
constexpr std::uint8_t kScanF1 = 0x3B, kScanX = 0x2D, kCtrlC = 0x03;

// The headless machine, watched: it types the script, and looks at the
// program's state each time a key is asked for.
class WatchedMachine final : public platform::Machine {
 public:
  WatchedMachine(std::span<const platform::ScriptEvent> script, const shell::ProgramState& state)
      : keys_({}, {}), state_(state) {
    keys_.resetScript(script);
  }

  platform::VideoFound videoFound() override { return {}; }
  std::uint8_t displayCode() override { return platform::kDisplayVgaColour; }
  void restoreVideo(std::uint8_t, std::uint8_t) override {}
  host::OsVersion osVersion() override { return {"DOS", 6, 22}; }
  std::uint64_t freeClusters() override { return 0; }  // W writes no file
  void wait(std::uint32_t microseconds) override { keys_.wait(microseconds); }
  void tone(unsigned hz, std::uint32_t microseconds) override { keys_.tone(hz, microseconds); }
  platform::ShiftState shiftState() override { return keys_.shiftState(); }

  // Only the help viewer polls, and it reads a key only after a poll found
  // one waiting.
  bool keyWaiting() override {
    viewerReads_ = keys_.keyWaiting();
    return viewerReads_;
  }

  platform::KeyStroke readKey() override {
    const bool viewer = viewerReads_;
    viewerReads_ = false;
    checkState(viewer);
    const platform::KeyStroke key = keys_.readKey();
    const bool menu = !viewer && state_.Menu.ActiveConversion == 0;
    if (key.character == kCtrlC || (menu && Is(key, 0, kScanX))) ended_ = true;
    if (!viewer && !ended_ && Is(key, 0, kScanF1)) {
      helpFrom_ = video;
      helpOpen_ = true;
    }
    if (ended_) helpOpen_ = false;  // the final screen follows
    return key;
  }

 private:
  void checkState(bool viewer) {
    const int top = state_.Help.HelpTopLine;
    Require(top >= 0 && top <= kLastTopLine, "HelpTopLine within 0 to 141");
    for (int c = 1; c <= conversions::kConversionCount; ++c)
      for (int r = 2; r <= 4; ++r)
        Require(std::isfinite(conversions::FieldValue(state_.Catalogue, c, r)),
                "every stored value is finite");
    if (viewer || ended_) return;
    if (helpOpen_) {
      helpOpen_ = false;
      Require(video.page == helpFrom_.page, "the help viewer gives the page back as it was");
      Require(video.cursor.startLine == helpFrom_.cursor.startLine &&
                  video.cursor.endLine == helpFrom_.cursor.endLine,
              "the help viewer gives the cursor shape back");
    }
    const int conversion = state_.Menu.ActiveConversion;
    if (conversion == 0) return;
    const conversions::FormState& form = state_.Form;
    Require(form.CurrentRow >= 2 && form.CurrentRow <= LastEditableRow(conversion),
            "the form's cursor is on an editable row");
    Require(form.CursorColumn >= kFirstValueColumn && form.CursorColumn <= kLastValueColumn,
            "the form's cursor is inside its field's columns");
    Require(video.cursor.column == kFormLeft - 1 + form.CursorColumn - 1 &&
                video.cursor.row == kFormTop - 1 + form.CurrentRow - 1,
            "the hardware cursor stands where the form's is");
  }

  platform::HeadlessMachine keys_;    // the script, its timing and shift states
  const shell::ProgramState& state_;  // the program's, as it waits for a key
  bool viewerReads_ = false;
  bool ended_ = false;
  bool helpOpen_ = false;
  platform::VideoState helpFrom_;  // the screen when F1 was read
};

}  // namespace
}  // namespace logarix::fuzz

using namespace logarix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const platform::ParsedScript script =
      platform::ParseKeyScript(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!script.error.empty()) return -1;
  shell::ProgramState state;
  fuzz::WatchedMachine machine(script.events, state);
  const int status = shell::RunProgram(state, machine, {}, nullptr);
  if (status != 0 && status != platform::kExitUserBreak) {
    std::fprintf(stderr, "the session ended with status %d\n", status);
    fuzz::Broken("a session ends by Alt X, a user break or its last key, never by a fault");
  }
  return 0;
}
