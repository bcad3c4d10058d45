// The key-script reader over any text: a script is read whole or refused
// with a message that a terminal shows as it stands, and every plain ASCII
// character of a script read whole is its own key.

#include <cstdint>
#include <string_view>

#include "fuzz_support.h"
#include "platform/key_script.h"

using namespace logarix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view script(reinterpret_cast<const char*>(data), size);
  const platform::ParsedScript parsed = platform::ParseKeyScript(script);
  if (!parsed.error.empty()) {
    fuzz::Require(fuzz::IsMessageText(parsed.error), "a refusal shows no raw input byte");
    return 0;
  }
  fuzz::Require(parsed.events.size() <= size, "no more keys than characters");
  // In plain ASCII, without a name or "<<", each character is one
  // keystroke of itself. (Beyond ASCII a UTF-8 character is a key of its
  // code page 437 code.)
  if (script.find('<') != std::string_view::npos || !fuzz::IsPrintableAscii(script)) return 0;
  fuzz::Require(parsed.events.size() == size, "one key per character");
  for (std::size_t i = 0; i < size; ++i) {
    fuzz::Require(parsed.events[i].keystroke, "a character is a keystroke");
    fuzz::Require(parsed.events[i].key.character == data[i], "a character types itself");
  }
  return 0;
}
