#include "platform/headless.h"

#include <utility>

namespace logarix::platform {

HeadlessMachine::HeadlessMachine(HeadlessOptions options, std::vector<ScriptEvent> script)
    : options_(options), script_(std::move(script)) {}

void HeadlessMachine::resetScript(std::span<const ScriptEvent> script) {
  script_.assign(script.begin(), script.end());
  next_ = 0;
  heldReported_ = false;
  snapshotTaken = false;
  videoRestored = false;
  beeps = 0;
  keysRead = 0;
}

void HeadlessMachine::endOfScript() {
  if (!snapshotTaken) {
    snapshot = video;
    snapshotTaken = true;
  }
  throw InputEnded{};
}

void HeadlessMachine::restoreVideo(std::uint8_t savedMode, std::uint8_t exitFont) {
  if (!snapshotTaken) {
    snapshot = video;
    snapshotTaken = true;
  }
  videoRestored = true;
  restoredMode = savedMode;
  restoredFont = exitFont;
}

KeyStroke HeadlessMachine::readKey() {
  // Keys that give no keystroke never reach a blocking read.
  while (next_ < script_.size() && !script_[next_].keystroke) ++next_;
  heldReported_ = false;
  if (next_ == script_.size() && refill) refill(*this, refillContext);
  if (next_ == script_.size()) endOfScript();
  ++keysRead;
  return script_[next_++].key;
}

bool HeadlessMachine::keyWaiting() {
  if (next_ == script_.size() && refill) refill(*this, refillContext);
  if (next_ == script_.size()) endOfScript();
  return script_[next_].keystroke;
}

ShiftState HeadlessMachine::shiftState() {
  if (next_ < script_.size() && !script_[next_].keystroke) {
    heldReported_ = true;
    return script_[next_].held;
  }
  return {};
}

void HeadlessMachine::wait(std::uint32_t microseconds) {
  clockMicroseconds += microseconds;
  // A shift or lock key is held for one poll: once seen, it is let go.
  if (heldReported_) {
    heldReported_ = false;
    ++next_;
  }
}

void HeadlessMachine::tone(unsigned, std::uint32_t microseconds) {
  ++beeps;
  clockMicroseconds += microseconds;
}

}  // namespace logarix::platform
