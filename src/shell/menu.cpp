#include "shell/menu.h"

#include "platform/keys.h"
#include "screen/screen.h"

namespace logarix::shell {

void MainMenu() {
  screen::SetCursorShape(screen::kCursorHiddenStart, screen::kCursorHiddenEnd);
  for (;;) {
    const std::uint8_t ch = screen::ReadKey();
    if (platform::IsExtended(ch) && screen::Screen.LastScanCode == platform::kScanX) return;
  }
}

}  // namespace logarix::shell
