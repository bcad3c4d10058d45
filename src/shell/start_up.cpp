#include "shell/start_up.h"

#include "help/help_document.h"
#include "platform/machine.h"
#include "platform/program_end.h"
#include "screen/banner.h"
#include "screen/glyphs.h"
#include "screen/screen.h"
#include "shell/integrity.h"
#include "shell/menu.h"

namespace logarix::shell {
namespace {

using screen::PutText;
using screen::ScreenState;

constexpr std::uint8_t kAttrTitle = 0x3D;
constexpr std::uint8_t kAttrTitleBright = 0x3F;
constexpr std::uint8_t kAttrVersion = 0x37;
constexpr std::uint8_t kOrange = 0x26;
constexpr std::uint8_t kOrangeRegister = 13;

constexpr std::string_view kCreditLine1 = "Decibel calculator for radio amateurs v1.0";
constexpr std::string_view kCreditLine2 = "Free to copy and share; use it at your own risk, as is";
static_assert(kCreditLine1.size() == 42 && kCreditLine2.size() == 54);

void MakeVersionText(screen::ShortText<3>& text, std::uint8_t number) {
  text.length = 0;
  if (number >= 100) text.append(static_cast<char>('0' + number / 100));
  if (number >= 10) text.append(static_cast<char>('0' + number / 10 % 10));
  text.append(static_cast<char>('0' + number % 10));
}

void ReadColourArguments(std::span<const std::string_view> parameters, MenuState& Menu) {
  if (parameters.size() >= 1 && !parameters[0].empty()) {
    if (auto index = ReadColourArgument(parameters[0])) Menu.BackgroundIndex = *index;
  }
  if (parameters.size() >= 2 && !parameters[1].empty()) {
    if (auto index = ReadColourArgument(parameters[1])) Menu.MenuIndex = *index;
  }
}

// The OS name ends at column 51 so that the version keeps its columns; a
// longer major number takes the columns before the point. A name and
// number too long for that (a browser's) move right, to leave a blank after
// "F1 for help and information".
void DrawSystemVersion(ScreenState& Screen, const StartUpState& s) {
  constexpr int kFirstHostColumn = 46;
  int majorColumn = 54 - s.OsMajorText.length;
  int nameColumn = majorColumn - 1 - static_cast<int>(s.OsName.size());
  const int shift = nameColumn < kFirstHostColumn ? kFirstHostColumn - nameColumn : 0;
  majorColumn += shift;
  nameColumn += shift;
  Screen.TextAttr = kAttrVersion;
  PutText(Screen, static_cast<std::uint8_t>(nameColumn), 24, s.OsName);
  PutText(Screen, static_cast<std::uint8_t>(nameColumn + s.OsName.size()), 24, " ");
  PutText(Screen, static_cast<std::uint8_t>(majorColumn), 24, s.OsMajorText.view());
  PutText(Screen, static_cast<std::uint8_t>(54 + shift), 24, ".");
  char minor[3 + 7];
  std::size_t n = 0;
  for (char c : s.OsMinorText.view()) minor[n++] = c;
  for (char c : std::string_view(" in use")) minor[n++] = c;
  PutText(Screen, static_cast<std::uint8_t>(55 + shift), 24, std::string_view(minor, n));
}

void DrawTitleScreen(ScreenState& Screen, const StartUpState& s) {
  Screen.TextAttr = kAttrTitle;
  PutText(Screen, screen::kBannerColumn, screen::kBannerRow, screen::BannerLine1());
  PutText(Screen, screen::kBannerColumn, screen::kBannerRow + 1, screen::BannerLine2());
  PutText(Screen, 19, 3, kCreditLine1);
  Screen.TextAttr = kAttrTitleBright;
  PutText(Screen, 14, 15, kCreditLine2);
  PutText(Screen, 18, 24, "F1 for help and information");
  DrawSystemVersion(Screen, s);
}

}  // namespace

void LoadProgramGlyphs(const ScreenState& Screen) {
  screen::LoadGlyphs(Screen, screen::kGlyphSet1First, screen::kGlyphSet1Count,
                     screen::kGlyphSet1.data());
  screen::LoadGlyphs(Screen, screen::kGlyphSet2First, screen::kGlyphSet2Count,
                     screen::kGlyphSet2.data());
  screen::LoadGlyphs(Screen, screen::kGlyphSet3First, screen::kGlyphSet3Count,
                     screen::kGlyphSet3.data());
}

std::optional<std::int16_t> ReadColourArgument(std::string_view parameter) {
  std::size_t i = 0;
  while (i < parameter.size() && parameter[i] == ' ') ++i;
  bool negative = false;
  if (i < parameter.size() && (parameter[i] == '+' || parameter[i] == '-')) {
    negative = parameter[i] == '-';
    ++i;
  }
  int base = 10;
  if (i < parameter.size() && parameter[i] == '$') {
    base = 16;
    ++i;
  }
  if (i == parameter.size()) return std::nullopt;
  long value = 0;
  for (; i < parameter.size(); ++i) {
    const char c = parameter[i];
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else {
      return std::nullopt;
    }
    // Saturate: any size is judged, and anything beyond 15 is out of range.
    if (value < 1000) value = value * base + digit;
  }
  if (negative) value = -value;
  if (value < 0 || value > 15) return std::nullopt;
  return static_cast<std::int16_t>(value);
}

void StartUp(ProgramState& state) {
  ScreenState& Screen = state.Screen;
  platform::Machine& machine = *Screen.machine;
  StartUpState& s = state.StartUpData;
  MenuState& Menu = state.Menu;

  const platform::VideoFound found = machine.videoFound();
  s.SavedVideoMode = found.mode;
  s.ExitFont = found.rows - 1 >= 40 ? kExitFont8x8 : kExitFont8x16;
  machine.enterTextMode();
  s.ActiveDisplayCode = machine.displayCode();
  const host::OsVersion os = machine.osVersion();
  s.OsName = os.name;
  s.OsMajor = os.major;
  s.OsMinor = os.minor;
  screen::SetWindow(Screen, 1, 1, 80, 25);
  MakeVersionText(s.OsMajorText, s.OsMajor);
  MakeVersionText(s.OsMinorText, s.OsMinor);

  if (s.OsMajor < 4) platform::EndProgram({kExitOldDos});
  if (s.ActiveDisplayCode != platform::kDisplayVgaColour) platform::EndProgram({kExitNoVgaColour});
  s.SelfCheck = CheckExecutable(s.OwnCode);
  if (s.SelfCheck.verdict != OwnCodeVerdict::Unchanged) platform::EndProgram({kExitIntegrity});

  ReadColourArguments(s.Parameters, Menu);
  if (!help::BuildHelpDocument(state.Help.HelpDocument))
    platform::EndProgram(platform::FaultHere(kFaultNoMemory));
  LoadProgramGlyphs(Screen);

  Screen.TextAttr = kAttrTitle;
  screen::ClearWindow(Screen);
  screen::SetPaletteColour(Screen, kOrangeRegister, kOrange,
                           BackgroundColours[Menu.BackgroundIndex]);
  s.HelpAllocated = true;
  DrawTitleScreen(Screen, s);

  Menu.MenuSelection = 1;
  MainMenu(state);
}

}  // namespace logarix::shell
