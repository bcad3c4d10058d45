#include "cli/command_line.h"

#include <charconv>
#include <cstdint>
#include <string_view>

#include "cli/quoted.h"

namespace logarix::cli {
namespace {

bool ParseByte(std::string_view text, std::uint8_t& out) {
  unsigned value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value > 255) return false;
  out = static_cast<std::uint8_t>(value);
  return true;
}

bool ParseOsVersion(std::string_view text, platform::OsVersion& os) {
  const std::size_t dot = text.find('.');
  if (dot == std::string_view::npos) return ParseByte(text, os.major) && (os.minor = 0, true);
  return ParseByte(text.substr(0, dot), os.major) && ParseByte(text.substr(dot + 1), os.minor);
}

constexpr int kLargestScale = 16;

}  // namespace

const Frontends kBuiltFrontends = {
#ifdef LOGARIX_HAVE_PNG
    .png = true,
#endif
#ifdef LOGARIX_HAVE_WINDOW
    .window = true,
#endif
};

const char kUsage[] =
    "Usage:\n"
    "  logarix [BG [MENU]]                 run in this terminal; BG and MENU are the\n"
    "                                      starting background and menu colours, 0-15\n"
    "  logarix --window [--scale N] [--crt] [BG [MENU]]\n"
    "                                      run in a window of its own, N times the VGA's\n"
    "                                      720 x 400 (default: as large as fits), or in\n"
    "                                      a monitor's 4:3 shape\n"
    "  logarix --keys SCRIPT [--dump text|json] [--png FILE] [BG [MENU]]\n"
    "                                      run headless on a simulated PC, typing SCRIPT,\n"
    "                                      and print the screen when the keys run out, or\n"
    "                                      write it to FILE as the VGA shows it\n"
    "  logarix --calc N [FIELD=TEXT ...] [--json]\n"
    "                                      one calculation without a screen\n"
    "  logarix --calc - [--json]           one calculation per line of standard input\n"
    "  logarix --help | --version\n"
    "\n"
    "Calculations: --calc opens the form of conversion N (1-12, or its menu key 1-9,\n"
    "A-C) as the program does, types each TEXT into field FIELD (1, 2 or 3) and\n"
    "confirms it with Enter, in order. It prints the conversion's title, then per\n"
    "field its label, its limits, the text the form shows and the stored value in\n"
    "full precision, then the extra result where the conversion has one. TEXT is\n"
    "what you would type: digits, '.', ',', '-', blanks and E, and in field 1 of\n"
    "conversions 3 to 5 the unit letters (p n u m k M with W or V; u or µ is micro).\n"
    "  Conversions: 1 voltage ratio, 2 power ratio, 3 power (W, dBm, dBW),\n"
    "  4 volts across an impedance, 5 dB mV in 75 ohms, 6 VSWR, 7 extra loss due\n"
    "  to VSWR, 8 noise figure, 9 cascaded noise figure, 10 (A) path loss,\n"
    "  11 (B) dish gain, 12 (C) Yagi gain.\n"
    "An entry the form rejects (outside the field's limits, not a number) or would\n"
    "not accept (a character it ignores, no such field, a result field) is reported\n"
    "on standard error; the other entries still count.\n"
    "With --calc - each input line is 'N FIELD=TEXT ...', TEXT quoted with ' or \"\n"
    "when it holds blanks; blank lines and lines starting with # are skipped, and a\n"
    "bad line (also one with a control character other than a tab or a carriage\n"
    "return) is reported and passed over.\n"
    "--json prints one object per calculation (per line with --calc -):\n"
    "  {\"conversion\": N, \"title\": ..., \"fields\": [{\"field\": 1..3, \"label\": ...,\n"
    "  \"editable\": true|false, \"limits\": ..., \"shown\": ..., \"value\": number|null},\n"
    "  ...], \"extra\": {\"caption\": ..., \"shown\": ...}|null, \"entries\": [{\"field\": ...,\n"
    "  \"text\": ..., \"status\": \"accepted\"|\"rejected\"|\"refused\"}], \"ok\": true|false}\n"
    "  and for a line that could not be read {\"line\": n, \"ok\": false, \"error\": ...}.\n"
    "  Input that is not UTF-8 shows there as U+FFFD.\n"
    "Exit status: 0, 1 when an entry was rejected or refused, a line was bad, or the\n"
    "input could not be read or the results written; 2 for a malformed command line.\n"
    "Examples:\n"
    "  logarix --calc 3 1='5 mW'            5 mW is 6.990 dBm and -23.01 dBW\n"
    "  logarix --calc 6 3=14 --json         a return loss of 14 dB as VSWR and rho\n"
    "  logarix --calc C 1=144 2=2           a 2 m boom at 144 MHz\n"
    "  printf '8 1=0.8\\n9 1=1 2=20 3=10\\n' | logarix --calc -\n"
    "\n"
    "Key scripts: each character is its own key; <Enter> <Esc> <Backspace> <Tab>\n"
    "<F1>..<F12> <Up> <Down> <Left> <Right> <Home> <End> <Ins> <Del> <PgUp> <PgDn>\n"
    "<Alt-X> <Ctrl-C> name the others, <RShift> <CapsLock> <RCtrl> <RAlt> <NumLock>\n"
    "<ScrollLock> <LWin> <RWin> <Menu> are keys that give no keystroke, and << is a\n"
    "literal <.\n"
    "\n"
    "Simulation options for headless runs:\n"
    "  --os-version X.Y      the DOS version reported (default 6.22)\n"
    "  --display colour|mono the display found (default colour)\n"
    "  --free-clusters N     free allocation units of the current drive\n";

CommandLine ParseCommandLine(int argc, const char* const* argv) {
  CommandLine line;
  auto fail = [&](std::string message) {
    if (line.error.empty()) line.error = std::move(message);
  };
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg.size() < 2 || arg.substr(0, 2) != "--") {
      line.positional.emplace_back(arg);
      continue;
    }
    std::string_view name = arg;
    std::string_view value;
    bool hasValue = false;
    if (const std::size_t eq = arg.find('='); eq != std::string_view::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
      hasValue = true;
    }
    auto takeValue = [&]() -> bool {
      if (hasValue) return true;
      if (i + 1 >= argc) {
        fail(std::string(name) + " needs a value");
        return false;
      }
      value = argv[++i];
      return true;
    };
    if (name == "--help") {
      line.mode = Mode::Help;
    } else if (name == "--version") {
      line.mode = Mode::Version;
    } else if (name == "--keys") {
      if (takeValue()) {
        line.mode = Mode::Keys;
        line.script = value;
      }
    } else if (name == "--dump") {
      if (!takeValue()) continue;
      line.dumpGiven = true;
      if (value == "text") {
        line.dump = DumpFormat::Text;
      } else if (value == "json") {
        line.dump = DumpFormat::Json;
      } else {
        fail("--dump takes text or json, not '" + std::string(value) + "'");
      }
    } else if (name == "--png") {
      if (!takeValue()) continue;
      if (value.empty()) fail("--png needs a file name");
      line.png = value;
    } else if (name == "--window") {
      line.mode = Mode::Window;
    } else if (name == "--scale") {
      if (!takeValue()) continue;
      auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), line.scale);
      if (ec != std::errc() || end != value.data() + value.size() || line.scale < 1 ||
          line.scale > kLargestScale)
        fail("--scale takes a whole number from 1 to " + std::to_string(kLargestScale) + ", not " +
             Quoted(value));
    } else if (name == "--crt") {
      line.crt = true;
    } else if (name == "--calc") {
      if (takeValue()) {
        line.mode = Mode::Calc;
        line.conversion = value;
      }
    } else if (name == "--json") {
      line.json = true;
    } else if (name == "--os-version") {
      if (!takeValue()) continue;
      line.simulated = true;
      if (!ParseOsVersion(value, line.headless.os))
        fail("--os-version takes a version such as 6.22, not '" + std::string(value) + "'");
    } else if (name == "--display") {
      if (!takeValue()) continue;
      line.simulated = true;
      if (value == "colour" || value == "color") {
        line.headless.displayCode = platform::kDisplayVgaColour;
      } else if (value == "mono") {
        line.headless.displayCode = platform::kDisplayVgaMono;
      } else {
        fail("--display takes colour or mono, not '" + std::string(value) + "'");
      }
    } else if (name == "--free-clusters") {
      if (!takeValue()) continue;
      line.simulated = true;
      std::uint64_t n = 0;
      auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
      if (ec != std::errc() || end != value.data() + value.size())
        fail("--free-clusters takes a whole number, not '" + std::string(value) + "'");
      line.headless.freeClusters = n;
    } else {
      fail("unknown option '" + std::string(arg) + "'");
    }
  }
  if (line.simulated && (line.mode == Mode::Terminal || line.mode == Mode::Window))
    fail("--os-version, --display and --free-clusters work only with --keys");
  if (!line.png.empty() && line.mode != Mode::Keys) fail("--png works only with --keys");
  if ((line.scale != 0 || line.crt) && line.mode != Mode::Window)
    fail("--scale and --crt work only with --window");
  if (!line.png.empty() && !kBuiltFrontends.png)
    fail("--png: this build has no PNG pictures (libpng or unifont was missing when it was built)");
  if (line.mode == Mode::Window && !kBuiltFrontends.window)
    fail("--window: this build has no window (SDL2 or unifont was missing when it was built)");
  return line;
}

}  // namespace logarix::cli
