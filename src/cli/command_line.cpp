#include "cli/command_line.h"

#include <charconv>
#include <cstdint>
#include <string_view>

#include "host/quoted.h"

namespace logarix::cli {
namespace {

bool ParseByte(std::string_view text, std::uint8_t& out) {
  unsigned value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value > 255) return false;
  out = static_cast<std::uint8_t>(value);
  return true;
}

bool ParseOsVersion(std::string_view text, host::OsVersion& os) {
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
#if defined(LOGARIX_HAVE_TERMINAL) || defined(LOGARIX_HAVE_PAGE) || defined(LOGARIX_HAVE_CONSOLE)
    .terminal = true,
#endif
};

CommandLine ParseCommandLine(int argc, const char* const* argv) {
  CommandLine line;
  auto fail = [&](std::string message) {
    if (line.error.empty()) line.error = std::move(message);
  };
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    // The usual short forms; other words with one dash are colour arguments.
    if (arg == "-h") arg = "--help";
    if (arg == "-V") arg = "--version";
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
        fail("--dump takes text or json, not " + host::Quoted(value));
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
             host::Quoted(value));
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
        fail("--os-version takes a version such as 6.22, not " + host::Quoted(value));
    } else if (name == "--display") {
      if (!takeValue()) continue;
      line.simulated = true;
      if (value == "colour" || value == "color") {
        line.headless.displayCode = platform::kDisplayVgaColour;
      } else if (value == "mono") {
        line.headless.displayCode = platform::kDisplayVgaMono;
      } else {
        fail("--display takes colour or mono, not " + host::Quoted(value));
      }
    } else if (name == "--free-clusters") {
      if (!takeValue()) continue;
      line.simulated = true;
      std::uint64_t n = 0;
      auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
      if (ec != std::errc() || end != value.data() + value.size())
        fail("--free-clusters takes a whole number, not " + host::Quoted(value));
      line.headless.freeClusters = n;
    } else {
      fail("unknown option " + host::Quoted(arg));
    }
  }
  if (line.simulated && (line.mode == Mode::Terminal || line.mode == Mode::Window))
    fail("--os-version, --display and --free-clusters work only with --keys");
  if (!line.png.empty() && line.mode != Mode::Keys) fail("--png works only with --keys");
  if ((line.scale != 0 || line.crt) && line.mode != Mode::Window)
    fail("--scale and --crt work only with --window");
  if (!line.png.empty() && !kBuiltFrontends.png)
    fail("--png: this build has no PNG pictures (libpng or unifont was missing when it was built)");
  if (line.mode == Mode::Terminal && !kBuiltFrontends.terminal)
    fail("this build runs --calc and --keys only: it has no terminal frontend");
  if (line.mode == Mode::Window && !kBuiltFrontends.window)
    fail("--window: this build has no window (SDL2 or unifont was missing when it was built)");
  return line;
}

}  // namespace logarix::cli
