#include "frontends/window/window_machine.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "frontends/window/window_layout.h"
#include "host/host.h"
#include "platform/cp437.h"
#include "platform/keys.h"

namespace logarix::window {
namespace {

constexpr char kTitle[] = "LOGARIX";
// Room left on the display for the window's frame and title bar.
constexpr int kFrameAllowance = 64;
// How long a key that types text waits for its character from the host's
// text input before the US layout's character stands in.
constexpr std::uint64_t kTextWaitMicroseconds = 50'000;
constexpr std::uint64_t kTonePollMicroseconds = 2'000;
constexpr std::uint64_t kMicrosecondsPerMillisecond = 1000;

// Standard error sent to /dev/null for as long as this lives: Wayland's
// client library, which SDL tries before X11, tells standard error when it
// finds no display, where the program says for itself what it could not
// open.
class QuietStandardError {
 public:
  QuietStandardError() {
    std::fflush(stderr);
    // Above the standard descriptors, which may be closed and free.
    saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) ::close(null);
  }
  ~QuietStandardError() {
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved_ = -1;
};

bool StartVideoQuietly() {
  const QuietStandardError quiet;
  return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

bool NextIsText(SDL_Event& next) {
  return SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
         next.type == SDL_TEXTINPUT;
}

void DropNextEvent() {
  SDL_Event dropped;
  SDL_PeepEvents(&dropped, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
}

}  // namespace

WindowMachine::WindowMachine(WindowOptions options) : options_(options) {}

WindowMachine::~WindowMachine() {
  close();
}

bool WindowMachine::open() {
  if (window_ != nullptr) return true;
  SDL_SetHint(SDL_HINT_APP_NAME, kTitle);
  // A calculator, not a game: the desktop's compositor stays on and the
  // screen saver may run.
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // SIGINT and SIGTERM end the process as they end any other; SDL would
  // turn them into a close of the window and an exit status of 0.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (!StartVideoQuietly()) {
    failure_ = SDL_GetError();
    return false;
  }
  videoStarted_ = true;
  // Without a display SDL falls back on a driver that shows nothing, where
  // nobody could see the program or type to it; unless asked for by name,
  // that is no window.
  const std::string_view driver = SDL_GetCurrentVideoDriver();
  if (std::getenv("SDL_VIDEODRIVER") == nullptr && (driver == "offscreen" || driver == "dummy")) {
    failure_ = "no display to show it on";
    close();
    return false;
  }
  // As large as the display holds, or as asked where that is smaller: a
  // window larger than the display shows none of it better, and its
  // pixels take memory (724 MB at scale 16).
  SDL_Rect usable{};
  const bool known = SDL_GetDisplayUsableBounds(0, &usable) == 0;
  const int fitting =
      known ? FittingScale({usable.w, usable.h - kFrameAllowance}, options_.crt) : 1;
  scale_ = options_.scale == 0 ? fitting
           : known             ? std::min(options_.scale, fitting)
                               : options_.scale;
  const Size size = WindowSize(scale_, options_.crt);
  window_ = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                             size.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window_ != nullptr) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (renderer_ != nullptr)
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING,
                                 pixels::kPageWidth, pixels::kPageHeight);
  if (texture_ == nullptr) {
    failure_ = SDL_GetError();
    close();
    return false;
  }
  const Size smallest = WindowSize(1, options_.crt);
  SDL_SetWindowMinimumSize(window_, smallest.width, smallest.height);
  // A CRT's picture is softened when stretched; whole multiples stay sharp.
  SDL_SetTextureScaleMode(texture_, options_.crt ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  SDL_StartTextInput();
  altGrLayout_ = SDL_GetKeyFromScancode(SDL_SCANCODE_RALT) == SDLK_MODE;
  takeLocksFromHost();
  start_ = Clock::now();
  return true;
}

void WindowMachine::close() {
  CloseSound(sound_);
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  videoStarted_ = false;
}

std::uint8_t WindowMachine::displayCode() {
  return window_ != nullptr ? platform::kDisplayVgaColour : 0;
}

void WindowMachine::restoreVideo(std::uint8_t, std::uint8_t) {
  close();
}

std::uint64_t WindowMachine::elapsedMicroseconds() const {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start_).count());
}

void WindowMachine::takeLocksFromHost() {
  const SDL_Keymod mod = SDL_GetModState();
  platform::ResetPcKeyboard(keyboard_, (mod & KMOD_CAPS) != 0, (mod & KMOD_NUM) != 0,
                            (mod & KMOD_SCROLL) != 0);
}

// Drawn again when what the page is made from changed, the blinking
// included, and shown when that changed a pixel.
void WindowMachine::present() {
  if (window_ == nullptr) return;
  const pixels::BlinkPhase phase = pixels::BlinkPhaseAt(elapsedMicroseconds());
  if (!exposed_ && phase == shownPhase_ && video == shownVideo_) return;
  const bool show = exposed_ || video.border != shownVideo_.border;
  shownVideo_ = video;
  shownPhase_ = phase;
  exposed_ = false;
  pixels::RasterisePage(video, pixels::kRomFont, phase, 0, picture_);
  if (!show && picture_ == shown_) return;
  std::swap(picture_, shown_);
  SDL_UpdateTexture(texture_, nullptr, shown_.rgb.data(), shown_.width * 3);
  const platform::Rgb border = platform::RegisterRgb(video.border);
  SDL_SetRenderDrawColor(renderer_, border.red, border.green, border.blue, SDL_ALPHA_OPAQUE);
  SDL_RenderClear(renderer_);
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  const Placement page = PlacePage({width, height}, options_.crt);
  const SDL_Rect target{page.x, page.y, page.width, page.height};
  SDL_RenderCopy(renderer_, texture_, nullptr, &target);
  SDL_RenderPresent(renderer_);
}

void WindowMachine::queue(platform::KeyStroke key) {
  platform::TypeAheadKey(typeAhead_, key);
}

// A key that typed text but whose character never came: the US layout's.
void WindowMachine::settlePending() {
  if (pending_) queue(*pending_);
  pending_.reset();
}

// The first character takes the scan code of the key that typed it, where
// one did; a character the PC has not is no key.
void WindowMachine::typeText(std::string_view utf8, std::uint8_t firstScan) {
  std::uint8_t scan = firstScan;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<std::uint8_t>(utf8[i]);
    const int length = lead < 0x80 ? 1 : std::max(platform::Utf8Length(lead), 1);
    const std::optional<char32_t> c =
        lead < 0x80 ? std::optional<char32_t>(lead) : platform::DecodeUtf8(utf8.substr(i, length));
    i += static_cast<std::size_t>(length);
    const std::optional<platform::KeyStroke> typed = c ? platform::TypedKey(*c) : std::nullopt;
    if (!typed) continue;
    queue({typed->character, scan != 0 ? scan : typed->scanCode});
    scan = 0;
  }
}

void WindowMachine::keyDown(const SDL_KeyboardEvent& event) {
  settlePending();
  const std::optional<platform::PcKey> key = platform::PcKeyOfUsage(event.keysym.scancode);
  if (!key) return;
  const bool typesText = platform::TypesText(keyboard_, *key);
  const std::optional<platform::KeyStroke> stroke =
      platform::PressPcKey(keyboard_, *key, event.repeat != 0);
  // SDL puts the character of a key right after the key, unless an input
  // method composes it.
  SDL_Event next;
  const bool textFollows = NextIsText(next);
  const bool altGr =
      altGrLayout_ && (keyboard_.held.extendedFlags & platform::kExtRightAlt) && textFollows;
  if ((typesText || altGr) && stroke) {
    if (textFollows) {
      DropNextEvent();
      typeText(next.text.text, stroke->scanCode);
    } else {
      pending_ = stroke;
      pendingSince_ = elapsedMicroseconds();
    }
    return;
  }
  if (textFollows) DropNextEvent();  // Alt X also types an x
  if (stroke) queue(*stroke);
}

// A point in the window's coordinates, which on a display that scales
// windows are not the drawable's pixels.
std::optional<Cell> WindowMachine::cellAt(int windowX, int windowY) {
  int windowWidth = 0, windowHeight = 0, width = 0, height = 0;
  SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  if (windowWidth <= 0 || windowHeight <= 0) return std::nullopt;
  return CellAt(PlacePage({width, height}, options_.crt),
                static_cast<int>(static_cast<long>(windowX) * width / windowWidth),
                static_cast<int>(static_cast<long>(windowY) * height / windowHeight));
}

void WindowMachine::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button == SDL_BUTTON_LEFT)
        pressedCell_ = cellAt(event.button.x, event.button.y);
      break;
    case SDL_MOUSEBUTTONUP:
      if (event.button.button == SDL_BUTTON_LEFT) {
        const std::optional<Cell> cell = cellAt(event.button.x, event.button.y);
        if (cell && cell == pressedCell_) {
          settlePending();
          queue(platform::PointerEvent(cell->column, cell->row));
        }
        pressedCell_.reset();
      }
      break;
    case SDL_QUIT:
      closeAsked_ = true;
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
          event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        // Keys let go elsewhere never reached us.
        settlePending();
        takeLocksFromHost();
      }
      exposed_ = true;
      break;
    case SDL_KEYDOWN:
      keyDown(event.key);
      break;
    case SDL_KEYUP:
      if (const std::optional<platform::PcKey> key =
              platform::PcKeyOfUsage(event.key.keysym.scancode))
        if (const std::optional<platform::KeyStroke> stroke =
                platform::ReleasePcKey(keyboard_, *key)) {
          settlePending();
          queue(*stroke);
        }
      break;
    case SDL_TEXTINPUT: {
      const std::uint8_t scan = pending_ ? pending_->scanCode : 0;
      pending_.reset();
      typeText(event.text.text, scan);
      break;
    }
  }
}

bool WindowMachine::pump(std::uint64_t timeout) {
  if (window_ == nullptr) return false;
  if (pending_) timeout = std::min(timeout, kTextWaitMicroseconds);
  SDL_Event event;
  // Rounded up, so that a wait never spins through its last millisecond.
  const int timeoutMs = static_cast<int>(std::min<std::uint64_t>(
      (timeout + kMicrosecondsPerMillisecond - 1) / kMicrosecondsPerMillisecond, SDL_MAX_SINT32));
  const bool came = timeoutMs > 0 ? SDL_WaitEventTimeout(&event, timeoutMs) : SDL_PollEvent(&event);
  if (came) {
    handle(event);
    while (SDL_PollEvent(&event)) handle(event);
  }
  const std::uint64_t now = elapsedMicroseconds();
  if (pending_ && now - pendingSince_ >= kTextWaitMicroseconds) settlePending();
  if (restSoundAt_ != 0 && now >= restSoundAt_) {
    RestSound(sound_);
    restSoundAt_ = 0;
  }
  return came;
}

platform::KeyStroke WindowMachine::readKey() {
  for (;;) {
    if (closeAsked_ || window_ == nullptr) throw platform::InputEnded{};
    present();
    if (const std::optional<platform::KeyStroke> key =
            platform::TakeTypedKey(keyboard_, typeAhead_))
      return *key;
    const std::uint64_t now = elapsedMicroseconds();
    pump(pixels::NextBlinkChange(now) - now);
  }
}

bool WindowMachine::keyWaiting() {
  pump(0);
  if (closeAsked_ || window_ == nullptr) throw platform::InputEnded{};
  present();
  return !typeAhead_.keys.empty();
}

platform::ShiftState WindowMachine::shiftState() {
  pump(0);
  return platform::TakeShiftState(keyboard_);
}

// SDL reports Shift, Ctrl, Alt and the lock keys as key events: the help
// viewer's wait sleeps until an event comes, waking only to blink.
void WindowMachine::waitForEvent(std::uint32_t) {
  for (;;) {
    if (closeAsked_ || window_ == nullptr) return;
    present();
    if (!typeAhead_.keys.empty() || keyboard_.latched != platform::ShiftState{}) return;
    const std::uint64_t now = elapsedMicroseconds();
    std::uint64_t until = pixels::NextBlinkChange(now);
    if (restSoundAt_ != 0) until = std::min(until, std::max(restSoundAt_, now));
    if (pump(until - now)) return;
  }
}

void WindowMachine::wait(std::uint32_t microseconds) {
  const std::uint64_t end = elapsedMicroseconds() + microseconds;
  for (std::uint64_t now = elapsedMicroseconds(); now < end && !closeAsked_;
       now = elapsedMicroseconds()) {
    present();
    pump(std::min(end, pixels::NextBlinkChange(now)) - now);
  }
}

// The speaker blocked the program for the length of the beep; so does this,
// drawing and taking keys meanwhile.
void WindowMachine::tone(unsigned frequencyHz, std::uint32_t microseconds) {
  present();
  const std::uint64_t start = elapsedMicroseconds();
  if (!StartTone(sound_, frequencyHz, microseconds)) {
    wait(microseconds);
    return;
  }
  // Until a microsecond more than the length has passed: the clock reads
  // whole microseconds, so that the two readings are up to one apart.
  while ((ToneSounding(sound_) || elapsedMicroseconds() - start <= microseconds) && !closeAsked_) {
    present();
    pump(kTonePollMicroseconds);
  }
  // The last samples still have the device's buffer to cross.
  restSoundAt_ = elapsedMicroseconds() + static_cast<std::uint64_t>(sound_.bufferSamples) *
                                             1'000'000 / static_cast<unsigned>(sound_.sampleRate);
}

host::OsVersion WindowMachine::osVersion() {
  return host::HostOsVersion();
}

std::uint64_t WindowMachine::freeClusters() {
  return host::HostFreeClusters();
}

}  // namespace logarix::window
