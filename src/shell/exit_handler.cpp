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

void DrawFinalScreen(const platform::ExitState& state) {
  screen::SetWindow(1, 1, 80, 25);
  screen::Screen.TextAttr = kAttrFinal;
  screen::ClearWindow();
  char text[40];
  if (state.hasLocation || state.code > 4) {
    std::snprintf(text, sizeof text, "Error = %3u", static_cast<unsigned>(state.code));
    PutText(27, 10, text);
    if (const char* fault = FaultText(state.code)) PutText(39, 10, fault);
  }
  if (state.hasLocation) {
    PutText(27, 6, "The programme has crashed!");
    std::snprintf(text, sizeof text, "Error Address = %u:%u", static_cast<unsigned>(state.segment),
                  static_cast<unsigned>(state.offset));
    PutText(27, 8, text);
  } else if (state.code >= 1 && state.code <= 4) {
    if (state.code == kExitIntegrity) {
      const SelfCheckMessage message = SelfCheckLines(StartUpData.SelfCheck);
      PutText(18, 9, message.first);
      PutText(18, 10, message.second.view());
    } else {
      PutText(18, 9, FatalMessages[state.code]);
    }
    if (state.code == 3 || state.code == 4) PutText(28, 7, "Programme can't run...");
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

int ExitHandler(const platform::ExitState& state) {
  platform::Machine& machine = *platform::ActiveMachine;
  screen::Screen.CheckBreak = false;  // any key, Ctrl-C too, just quits now
  DrawFinalScreen(state);
  if (state.hasLocation || state.code != 0) {
    PutText(30, 14, kKeyPrompt);
    try {
      screen::ReadKey();
    } catch (const platform::InputEnded&) {
      // No key can come: end all the same, and take back the prompt, which
      // a plain message left without a screen would otherwise repeat.
      PutText(30, 14, kNoPrompt);
    }
  }
  if (StartUpData.HelpAllocated) {
    help::ReleaseHelpDocument();
    StartUpData.HelpAllocated = false;
  }
  screen::SetCursorShape(screen::kCursorUnderlineStart, screen::kCursorUnderlineEnd);
  machine.restoreVideo(StartUpData.SavedVideoMode, StartUpData.ExitFont);
  return state.code;
}

}  // namespace logarix::shell
