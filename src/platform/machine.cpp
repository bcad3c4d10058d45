#include "platform/machine.h"

namespace logarix::platform {

void Machine::enterTextMode() {
  for (int i = 0; i < kPageBytes; i += 2) {
    video.page[i] = ' ';
    video.page[i + 1] = kAttrDefault;
  }
  video.palette = kDefaultPalette;
  video.border = 0;
  video.cursor = Cursor{};
  video.font.fill(0);
  video.userGlyphs.reset();
}

host::FileOutcome Machine::writeFile(std::string_view name, std::span<const char> contents) {
  return host::ReplaceFile(name, contents);
}

}  // namespace logarix::platform
