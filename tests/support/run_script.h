#pragma once
// Runs the real program in-process on the headless machine and reads the
// screen it left behind.

#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/cp437.h"
#include "platform/headless.h"
#include "platform/key_script.h"
#include "shell/run.h"

namespace logarix::testing {

struct ScriptRun {
  platform::HeadlessMachine machine;
  shell::ProgramState state;  // as the run left it
  int status = 0;

  explicit ScriptRun(platform::HeadlessOptions options) : machine(options, {}) {}

  const platform::VideoState& screen() const { return machine.shown(); }
  // 1-based screen column and row, as the program's texts place them.
  std::uint8_t charAt(int column, int row) const {
    return screen().page[platform::CellOffset(column - 1, row - 1)];
  }
  std::uint8_t attrAt(int column, int row) const {
    return screen().page[platform::CellOffset(column - 1, row - 1) + 1];
  }
  // The code page bytes of columns first..first+count-1 of a row.
  std::string bytes(int column, int row, int count) const {
    std::string out;
    for (int i = 0; i < count; ++i) out += static_cast<char>(charAt(column + i, row));
    return out;
  }
  std::string rowBytes(int row) const { return bytes(1, row, 80); }
  // The value stored for a conversion's field on form row 2..4.
  double fieldValue(int conversion, int row) const {
    return conversions::FieldValue(state.Catalogue, conversion, row);
  }
  // True when every cell of the run has this attribute.
  bool attrsAre(int column, int row, int count, std::uint8_t attribute) const {
    for (int i = 0; i < count; ++i)
      if (attrAt(column + i, row) != attribute) return false;
    return true;
  }
};

inline std::vector<platform::ScriptEvent> ScriptEvents(std::string_view script) {
  platform::ParsedScript parsed = platform::ParseKeyScript(script);
  if (!parsed.error.empty()) throw std::invalid_argument(parsed.error);
  return std::move(parsed.events);
}

inline std::unique_ptr<ScriptRun> RunEvents(std::vector<platform::ScriptEvent> events,
                                            std::vector<std::string_view> parameters = {},
                                            platform::HeadlessOptions options = {}) {
  auto run = std::make_unique<ScriptRun>(options);
  run->machine.resetScript(std::move(events));
  run->status = shell::RunProgram(run->state, run->machine, parameters, nullptr);
  return run;
}

inline std::unique_ptr<ScriptRun> RunScript(std::string_view script,
                                            std::vector<std::string_view> parameters = {},
                                            platform::HeadlessOptions options = {}) {
  return RunEvents(ScriptEvents(script), std::move(parameters), options);
}

// A tap or a click on the screen at a 1-based cell, between key scripts.
struct Tap {
  int column = 0;
  int row = 0;
};
using KeysOrTap = std::variant<std::string_view, Tap>;

inline std::unique_ptr<ScriptRun> RunWithTaps(const std::vector<KeysOrTap>& parts) {
  std::vector<platform::ScriptEvent> events;
  for (const KeysOrTap& part : parts) {
    if (const Tap* tap = std::get_if<Tap>(&part)) {
      events.push_back({platform::PointerEvent(tap->column - 1, tap->row - 1), true, {}});
    } else {
      for (const platform::ScriptEvent& e : ScriptEvents(std::get<std::string_view>(part)))
        events.push_back(e);
    }
  }
  return RunEvents(std::move(events));
}

}  // namespace logarix::testing
