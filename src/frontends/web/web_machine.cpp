#include "frontends/web/web_machine.h"

#include <emscripten.h>

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/keys.h"
#include "platform/vga_colour.h"

namespace logarix::web {
namespace {

// The page's script (page.js) keeps the canvas, the key events, the audio
// and the downloads; these call it.
// clang-format off
EM_JS(void, logarix_present, (const std::uint8_t* rgb, int width, int height, int border,
                              int keyFace, int keyInk), {
  LogarixPage.present(HEAPU8.subarray(rgb, rgb + 3 * width * height), width, height, border,
                      keyFace, keyInk);
});
EM_ASYNC_JS(void, logarix_wait_for_input, (double milliseconds), {
  await LogarixPage.waitForInput(milliseconds);
});
EM_JS(int, logarix_take_input, (PageInput* input), {
  return LogarixPage.takeInput(input);
});
EM_JS(void, logarix_tone, (int frequency, double milliseconds), {
  LogarixPage.tone(frequency, milliseconds);
});
EM_JS(void, logarix_offer_download, (const char* name, const std::uint8_t* bytes, int length), {
  LogarixPage.offerDownload(UTF8ToString(name), HEAPU8.slice(bytes, bytes + length));
});
EM_JS(void, logarix_present_text, (const char* lines, int cursorRow), {
  LogarixPage.presentText(UTF8ToString(lines), cursorRow);
});
EM_JS(int, logarix_key_label, (int key, char32_t* text, int capacity), {
  var label = LogarixPage.keyLabel(key);
  if (label === null) return -1;
  var length = 0;
  for (var c of label) {
    if (length == capacity) break;
    HEAP32[(text >> 2) + length++] = c.codePointAt(0);
  }
  return length;
});
EM_JS(void, logarix_draw_key_label, (int key, const std::uint8_t* dots, int width, int height), {
  LogarixPage.drawKeyLabel(key, HEAPU8.subarray(dots, dots + width * height), width, height);
});
EM_ASYNC_JS(int, logarix_host_system, (char* name, int capacity), {
  var system = await LogarixPage.hostSystem();
  stringToUTF8(system.name, name, capacity);
  return system.major << 8 | system.minor;
});
// clang-format on

constexpr double kMicrosecondsPerMillisecond = 1000;
// What the page reports of its disk: plenty, the downloads go elsewhere.
constexpr std::uint64_t kPageFreeClusters = 32768;

// The page's keys take the colours of the menu box, attribute 2Fh.
constexpr int kKeyFaceColour = 2, kKeyInkColour = 15;

int PackedRgb(std::uint8_t registerValue) {
  const platform::Rgb c = platform::RegisterRgb(registerValue);
  return c.red << 16 | c.green << 8 | c.blue;
}

// The system's name as the title line shows it, for the run.
char hostName[16];

// The page after the program has ended of itself (Alt X): a line that says
// how to go on.
constexpr std::string_view kEndedLine = "LOGARIX has ended. Press a key to start it again.";

}  // namespace

// The page's keys are labelled in the page's own letters.
WebMachine::WebMachine(platform::StandInRule standIns)
    : standIns_(standIns), start_(emscripten_get_now()) {
  constexpr int kLongestLabel = 8;
  char32_t text[kLongestLabel];
  for (int key = 0;; ++key) {
    const int length = logarix_key_label(key, text, kLongestLabel);
    if (length < 0) break;
    const pixels::LabelDots label =
        pixels::RasteriseLabel(std::u32string_view(text, static_cast<std::size_t>(length)));
    logarix_draw_key_label(key, label.dots.data(), label.width, label.height);
  }
}

std::uint64_t WebMachine::elapsedMicroseconds() const {
  return static_cast<std::uint64_t>((emscripten_get_now() - start_) * kMicrosecondsPerMillisecond);
}

// Drawn again when what the page is made from changed, the blinking
// included; the text, which does not blink, when the page changed.
void WebMachine::present() {
  const pixels::BlinkPhase phase = pixels::BlinkPhaseAt(elapsedMicroseconds());
  const bool changed = !drawn_ || video != shownVideo_;
  if (!changed && phase == shownPhase_) return;
  shownVideo_ = video;
  shownPhase_ = phase;
  drawn_ = true;
  pixels::RasterisePage(video, pixels::kRomFont, phase, 0, picture_);
  logarix_present(picture_.rgb.data(), picture_.width, picture_.height, PackedRgb(video.border),
                  PackedRgb(video.palette[kKeyFaceColour]),
                  PackedRgb(video.palette[kKeyInkColour]));
  if (changed) presentText();
}

// The lines as a text display shows them, and the row of the cursor (-1
// when it is hidden), for the layer over the canvas that can be selected,
// copied and read aloud.
void WebMachine::presentText() {
  std::string text;
  text.reserve(text_.size());
  for (int row = 0; row < platform::kScreenRows; ++row) {
    for (int column = 0; column < platform::kScreenColumns; ++column) {
      const int cell = platform::CellIndex(column, row);
      platform::AppendUtf8(text,
                           platform::ShownCharacter(video, video.page[2 * cell], cell, standIns_));
    }
    text += '\n';
  }
  const int cursorRow = pixels::CursorScanLines(video.cursor).shown ? video.cursor.row : -1;
  if (text == text_ && cursorRow == textCursorRow_) return;
  text_ = std::move(text);
  textCursorRow_ = cursorRow;
  logarix_present_text(text_.c_str(), cursorRow);
}

void WebMachine::queue(platform::KeyStroke key) {
  platform::TypeAheadKey(typeAhead_, key);
}

void WebMachine::handle(const PageInput& input) {
  if (input.kind == kInputTap) {
    if (input.column >= 0 && input.column < platform::kScreenColumns && input.row >= 0 &&
        input.row < platform::kScreenRows)
      queue(platform::PointerEvent(input.column, input.row));
    return;
  }
  // A phone's keyboard names no keys, only what they typed: each character
  // is the keystroke of the key that types it.
  if (input.kind == kInputText) {
    if (const std::optional<platform::KeyStroke> typed =
            platform::TypedKey(static_cast<char32_t>(input.character)))
      queue(*typed);
    return;
  }
  if (input.kind == kInputFocusLost || !locksTaken_) {
    // Keys let go elsewhere never reached us; the locks are as the browser
    // says.
    platform::ResetPcKeyboard(keyboard_, input.locks & kLockCaps, input.locks & kLockNum,
                              input.locks & kLockScroll);
    locksTaken_ = input.kind != kInputFocusLost;
    if (input.kind == kInputFocusLost) return;
  }
  const std::optional<platform::PcKey> key =
      platform::PcKeyOfUsage(static_cast<unsigned>(input.usage));
  if (!key) return;
  if (input.kind == kInputKeyUp) {
    if (const std::optional<platform::KeyStroke> stroke = platform::ReleasePcKey(keyboard_, *key))
      queue(*stroke);
    return;
  }
  const bool typesText = platform::TypesText(keyboard_, *key);
  const std::optional<platform::KeyStroke> stroke =
      platform::PressPcKey(keyboard_, *key, input.repeat != 0);
  // The character of a key comes from the browser, which knows the user's
  // layout (AltGr included); the scan code from the key itself.
  if ((typesText || input.altGraph) && input.character != 0) {
    if (const std::optional<platform::KeyStroke> typed =
            platform::TypedKey(static_cast<char32_t>(input.character))) {
      queue({typed->character, stroke ? stroke->scanCode : typed->scanCode});
      return;
    }
    if (typesText) return;  // a character the PC has not
  }
  if (stroke) queue(*stroke);
}

void WebMachine::pump(std::uint64_t timeout) {
  PageInput input;
  if (timeout > 0 && !logarix_take_input(&input)) {
    logarix_wait_for_input(static_cast<double>(timeout) / kMicrosecondsPerMillisecond);
  } else if (timeout > 0) {
    handle(input);
  }
  while (logarix_take_input(&input)) handle(input);
}

platform::KeyStroke WebMachine::readKey() {
  for (;;) {
    present();
    if (const std::optional<platform::KeyStroke> key =
            platform::TakeTypedKey(keyboard_, typeAhead_))
      return *key;
    const std::uint64_t now = elapsedMicroseconds();
    pump(pixels::NextBlinkChange(now) - now);
  }
}

bool WebMachine::keyWaiting() {
  pump(0);
  present();
  return !typeAhead_.keys.empty();
}

platform::ShiftState WebMachine::shiftState() {
  pump(0);
  return platform::TakeShiftState(keyboard_);
}

// Everything the help viewer polls for, Shift and the lock keys too, comes
// as a key event: the page sleeps until one does, unless one already came
// (inputs pushed together, the characters of one text input, are all
// taken at once).
void WebMachine::waitForEvent(std::uint32_t) {
  PageInput input;
  for (;;) {
    present();
    const platform::ShiftState& latched = keyboard_.latched;
    if (!typeAhead_.keys.empty() || latched.flags != 0 || latched.extendedFlags != 0 ||
        latched.lastScanByte != 0)
      return;
    if (logarix_take_input(&input)) {
      handle(input);
      pump(0);
      return;
    }
    const std::uint64_t now = elapsedMicroseconds();
    logarix_wait_for_input(static_cast<double>(pixels::NextBlinkChange(now) - now) /
                           kMicrosecondsPerMillisecond);
  }
}

void WebMachine::wait(std::uint32_t microseconds) {
  const std::uint64_t end = elapsedMicroseconds() + microseconds;
  for (std::uint64_t now = elapsedMicroseconds(); now < end; now = elapsedMicroseconds()) {
    present();
    pump(std::min(end, pixels::NextBlinkChange(now)) - now);
  }
}

// The speaker blocked the program for the length of the beep; so does this,
// drawing and taking keys meanwhile.
void WebMachine::tone(unsigned frequencyHz, std::uint32_t microseconds) {
  present();
  logarix_tone(static_cast<int>(frequencyHz), microseconds / kMicrosecondsPerMillisecond);
  wait(microseconds);
}

host::OsVersion WebMachine::osVersion() {
  const int version = logarix_host_system(hostName, sizeof hostName);
  return {hostName, static_cast<std::uint8_t>(version >> 8), static_cast<std::uint8_t>(version)};
}

std::uint64_t WebMachine::freeClusters() {
  return kPageFreeClusters;
}

host::FileOutcome WebMachine::writeFile(std::string_view name, std::span<const char> contents) {
  char fileName[64];
  const std::size_t length = name.copy(fileName, sizeof fileName - 1);
  fileName[length] = '\0';
  logarix_offer_download(fileName, reinterpret_cast<const std::uint8_t*>(contents.data()),
                         static_cast<int>(contents.size()));
  return host::FileOutcome::Written;
}

// The mode the program found comes back: a blank text screen.
void WebMachine::restoreVideo(std::uint8_t, std::uint8_t) {
  enterTextMode();
  present();
}

void WebMachine::awaitRestart() {
  for (std::size_t i = 0; i < kEndedLine.size(); ++i)
    video.page[2 * i] = static_cast<std::uint8_t>(kEndedLine[i]);
  video.cursor.row = 1;
  typeAhead_.keys.clear();
  readKey();
}

}  // namespace logarix::web
