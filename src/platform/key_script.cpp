#include "platform/key_script.h"

#include <strings.h>

#include <algorithm>
#include <optional>

#include "host/quoted.h"
#include "platform/cp437.h"
#include "platform/keys.h"

namespace logarix::platform {
namespace {

struct NamedKey {
  std::string_view name;
  ScriptEvent event;
};

constexpr ScriptEvent Keystroke(KeyStroke key) {
  return {key, true, {}};
}
constexpr ScriptEvent Held(std::uint8_t flags, std::uint8_t extended, std::uint8_t scanByte = 0) {
  return {{}, false, {flags, extended, scanByte}};
}

const NamedKey kNamedKeys[] = {
    {"Enter", Keystroke(kKeyEnter)},
    {"Esc", Keystroke(kKeyEsc)},
    {"Backspace", Keystroke(kKeyBackspace)},
    {"Tab", Keystroke(kKeyTab)},
    {"F1", Keystroke(FunctionKey(1))},
    {"F2", Keystroke(FunctionKey(2))},
    {"F3", Keystroke(FunctionKey(3))},
    {"F4", Keystroke(FunctionKey(4))},
    {"F5", Keystroke(FunctionKey(5))},
    {"F6", Keystroke(FunctionKey(6))},
    {"F7", Keystroke(FunctionKey(7))},
    {"F8", Keystroke(FunctionKey(8))},
    {"F9", Keystroke(FunctionKey(9))},
    {"F10", Keystroke(FunctionKey(10))},
    {"F11", Keystroke(FunctionKey(11))},
    {"F12", Keystroke(FunctionKey(12))},
    {"Up", Keystroke(GreyKey(kScanUp))},
    {"Down", Keystroke(GreyKey(kScanDown))},
    {"Left", Keystroke(GreyKey(kScanLeft))},
    {"Right", Keystroke(GreyKey(kScanRight))},
    {"Home", Keystroke(GreyKey(kScanHome))},
    {"End", Keystroke(GreyKey(kScanEnd))},
    {"Ins", Keystroke(GreyKey(kScanInsert))},
    {"Del", Keystroke(GreyKey(kScanDelete))},
    {"PgUp", Keystroke(GreyKey(kScanPageUp))},
    {"PgDn", Keystroke(GreyKey(kScanPageDown))},
    // The keypad's cursor keys with Num Lock off report character 00h.
    {"KpUp", Keystroke({kCharExtended, kScanUp})},
    {"KpDown", Keystroke({kCharExtended, kScanDown})},
    {"KpLeft", Keystroke({kCharExtended, kScanLeft})},
    {"KpRight", Keystroke({kCharExtended, kScanRight})},
    {"KpHome", Keystroke({kCharExtended, kScanHome})},
    {"KpEnd", Keystroke({kCharExtended, kScanEnd})},
    {"KpPgUp", Keystroke({kCharExtended, kScanPageUp})},
    {"KpPgDn", Keystroke({kCharExtended, kScanPageDown})},
    {"KpIns", Keystroke({kCharExtended, kScanInsert})},
    {"KpDel", Keystroke({kCharExtended, kScanDelete})},
    {"Alt-X", Keystroke(kKeyAltX)},
    {"Ctrl-C", Keystroke(kKeyCtrlC)},
    // Keys that give no keystroke.
    {"RShift", Held(kShiftRightShift, 0)},
    {"LShift", Held(kShiftLeftShift, 0)},
    {"RCtrl", Held(kShiftCtrl, kExtRightCtrl)},
    {"LCtrl", Held(kShiftCtrl, kExtLeftCtrl)},
    {"RAlt", Held(kShiftAlt, kExtRightAlt)},
    {"LAlt", Held(kShiftAlt, kExtLeftAlt)},
    {"CapsLock", Held(kShiftCapsLock, kExtCapsLock)},
    {"NumLock", Held(kShiftNumLock, kExtNumLock)},
    {"ScrollLock", Held(kShiftScrollLock, kExtScrollLock)},
    {"SysRq", Held(0, kExtSysRq)},
    {"LWin", Held(0, 0, kScanLeftWindows)},
    {"RWin", Held(0, 0, kScanRightWindows)},
    {"Menu", Held(0, 0, kScanMenu)},
};

}  // namespace

ParsedScript ParseKeyScript(std::string_view script) {
  ParsedScript parsed;
  for (std::size_t i = 0; i < script.size();) {
    const char c = script[i];
    if (c == '<' && i + 1 < script.size() && script[i + 1] == '<') {
      parsed.events.push_back(Keystroke(PrintableKey('<')));
      i += 2;
      continue;
    }
    if (c == '<') {
      const std::size_t close = script.find('>', i + 1);
      if (close == std::string_view::npos) {
        parsed.error = "unclosed key name at position " + std::to_string(i + 1) +
                       " (write << for a literal <)";
        return parsed;
      }
      const std::string_view name = script.substr(i + 1, close - i - 1);
      const NamedKey* found = nullptr;
      for (const NamedKey& key : kNamedKeys) {
        if (key.name.size() == name.size() &&
            strncasecmp(key.name.data(), name.data(), name.size()) == 0)
          found = &key;
      }
      if (!found) {
        parsed.error = "unknown key name " + host::Quoted(script.substr(i, close - i + 1));
        return parsed;
      }
      parsed.events.push_back(found->event);
      i = close + 1;
      continue;
    }
    // A character beyond ASCII is typed as a keyboard of its country types
    // it: as its code page 437 code.
    const auto byte = static_cast<std::uint8_t>(c);
    const int length = byte < 0x80 ? 1 : std::max(Utf8Length(byte), 1);
    const std::optional<char32_t> typed =
        byte < 0x80 ? std::optional<char32_t>(byte) : DecodeUtf8(script.substr(i, length));
    const std::optional<KeyStroke> key = typed ? TypedKey(*typed) : std::nullopt;
    if (!key) {
      parsed.error = "character at position " + std::to_string(i + 1) +
                     " is no printable key of code page 437; name it in angle brackets";
      return parsed;
    }
    parsed.events.push_back(Keystroke(*key));
    i += length;
  }
  return parsed;
}

}  // namespace logarix::platform
