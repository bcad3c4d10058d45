#include "shell/exit_handler.h"

#include <cerrno>
#include <cstdio>
#include <string_view>

#include "help/help_document.h"
#include "platform/machine.h"
#include "screen/screen.h"
#include "shell/start_up.h"

namespace logarix::shell {
namespace {

using screen::PutText;

constexpr std::uint8_t kAttrFinal = 0x1F;
constexpr std::string_view kKeyPrompt = "Press a key to quit ";
constexpr std::string_view kNoPrompt = "                    ";
static_assert(kNoPrompt.size() == kKeyPrompt.size());

const char* FaultText(std::uint16_t code) {
  switch (code) {
    case platform::kFaultDivideByZero:
      return "Divide by zero";
    case platform::kFaultOverflow:
      return "Floating point overflow";
    case platform::kFaultInvalidOperation:
      return "Invalid floating point operation";
    default:
      return nullptr;
  }
}

constexpr std::string_view kUnreadable = "The programme could not read its own file";

// A file not found: where it is read through /proc, it is looked for by
// its name only where there is no /proc.
#if defined(_WIN32)
constexpr std::string_view kNotFound = "to check it: its file was not found.";
#else
constexpr std::string_view kNotFound = "to check it: no /proc, its name not found.";
#endif

struct UnreadableReason {
  int error;
  std::string_view line;
};
// Why, in the words of the final screen.
constexpr UnreadableReason kUnreadableReasons[] = {
    {EACCES, "to check it: it may be run but not read."},
    {EPERM, "to check it: it may be run but not read."},
    {ENOENT, kNotFound},
    {ENOTDIR, kNotFound},
    {ENOMEM, "to check it: too little memory to map it."},
    {EMFILE, "to check it: too many files are open."},
    {ENFILE, "to check it: too many files are open."},
    {0, "to check it: its script handed none over."},
};
constexpr bool ReasonsFit() {
  for (const UnreadableReason& reason : kUnreadableReasons)
    if (reason.line.size() > kFatalLineWidth) return false;
  return kUnreadable.size() <= kFatalLineWidth;
}
static_assert(ReasonsFit());

void DrawFinalScreen(screen::ScreenState& Screen, const StartUpState& s,
                     const platform::ExitState& ended) {
  screen::SetWindow(Screen, 1, 1, 80, 25);
  Screen.TextAttr = kAttrFinal;
  screen::ClearWindow(Screen);
  char text[40];
  if (ended.hasLocation || ended.code > 4) {
    std::snprintf(text, sizeof text, "Error = %3u", static_cast<unsigned>(ended.code));
    PutText(Screen, 27, 10, text);
    if (const char* fault = FaultText(ended.code)) PutText(Screen, 39, 10, fault);
  }
  if (ended.hasLocation) {
    PutText(Screen, 27, 6, "The programme has crashed!");
    std::snprintf(text, sizeof text, "Error Address = %u:%u", static_cast<unsigned>(ended.segment),
                  static_cast<unsigned>(ended.offset));
    PutText(Screen, 27, 8, text);
  } else if (ended.code >= 1 && ended.code <= 4) {
    if (ended.code == kExitIntegrity) {
      const SelfCheckMessage message = SelfCheckLines(s.SelfCheck);
      PutText(Screen, 18, 9, message.first);
      PutText(Screen, 18, 10, message.second.view());
    } else {
      PutText(Screen, 18, 9, FatalMessages[ended.code]);
    }
    if (ended.code == 3 || ended.code == 4) PutText(Screen, 28, 7, "Programme can't run...");
  }
}

}  // namespace

const std::array<std::string_view, 5> FatalMessages = {
    "",
    "The programme file is damaged or has been",
    "altered since it was built: reinstall it.",
    "Needs DOS 4.0 or higher, DOS 6 recommended",
    "       Needs a VGA colour monitor         ",
};

SelfCheckMessage SelfCheckLines(const OwnCodeCheck& found) {
  SelfCheckMessage message;
  if (found.verdict != OwnCodeVerdict::Unreadable) {
    message.first = FatalMessages[1];
    message.second.assign(FatalMessages[2]);
    return message;
  }
  message.first = kUnreadable;
  for (const UnreadableReason& reason : kUnreadableReasons) {
    if (reason.error == found.error) {
      message.second.assign(reason.line);
      return message;
    }
  }
  char line[kFatalLineWidth + 1];
  std::snprintf(line, sizeof line, "to check it: system error %d.", found.error);
  message.second.assign(line);
  return message;
}

int ExitHandler(ProgramState& state, const platform::ExitState& ended) {
  screen::ScreenState& Screen = state.Screen;
  platform::Machine& machine = *Screen.machine;
  StartUpState& s = state.StartUpData;
  Screen.CheckBreak = false;  // any key, Ctrl-C too, just quits now
  DrawFinalScreen(Screen, s, ended);
  if (ended.hasLocation || ended.code != 0) {
    PutText(Screen, 30, 14, kKeyPrompt);
    try {
      screen::ReadKey(Screen);
    } catch (const platform::InputEnded&) {
      // No key can come: end all the same, and take back the prompt, which
      // a plain message left without a screen would otherwise repeat.
      PutText(Screen, 30, 14, kNoPrompt);
    }
  }
  if (s.HelpAllocated) {
    help::ReleaseHelpDocument(state.Help.HelpDocument);
    s.HelpAllocated = false;
  }
  screen::SetCursorShape(Screen, screen::kCursorUnderlineStart, screen::kCursorUnderlineEnd);
  machine.restoreVideo(s.SavedVideoMode, s.ExitFont);
  return ended.code;
}

}  // namespace logarix::shell
