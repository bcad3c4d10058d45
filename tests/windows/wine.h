#pragma once
// The Windows build under Wine, beside the Linux build: where each is, the
// shell command that runs the Windows one, and why the Wine tests cannot
// run where they cannot. The build names the Windows program and the Wine
// prefix of the run (made by wine_prefix.sh before the tests), which
// every Wine the tests start uses, quiet and with no display; with
// LOGARIX_REQUIRE_WINE set, as in CI, a test that cannot run fails instead
// of skipping.

#include <stdlib.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "support/process.h"

namespace logarix::windows {

inline std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

inline std::string ShellQuoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

inline bool Exists(const std::string& path) {
  struct stat info {};
  return !path.empty() && stat(path.c_str(), &info) == 0;
}

inline constexpr char kWindowsProgram[] = LOGARIX_WINDOWS_PROGRAM;

// The settings of every Wine the tests start, as wine_prefix.sh made the
// prefix.
inline void UseTheRunsWine() {
  setenv("WINEPREFIX", LOGARIX_WINE_PREFIX, 1);
  setenv("WINEARCH", "win64", 1);
  setenv("WINEDEBUG", "-all", 1);
  setenv("WINEDLLOVERRIDES", "mscoree,mshtml=", 1);
  unsetenv("DISPLAY");
}

// Empty when the Wine tests can run; else what is missing.
inline std::string WineMissing() {
  if (!Exists(kWindowsProgram))
    return std::string("no Windows build at ") + kWindowsProgram + " (scripts/build-windows)";
  if (std::system("wine --version > /dev/null 2>&1") != 0) return "wine is not installed";
  if (!Exists(std::string(LOGARIX_WINE_PREFIX) + "/system.reg"))
    return "the run's Wine prefix was not made";
  UseTheRunsWine();
  return "";
}

// The shell command that runs the Windows program, for RunProgram.
inline std::string WineCommand(const std::string& program = kWindowsProgram) {
  return "wine " + ShellQuoted(program);
}

// In a test's SetUp: skips, or in CI fails, where Wine tests cannot run.
#define LOGARIX_NEEDS_WINE()                                                                   \
  do {                                                                                         \
    const std::string missing = ::logarix::windows::WineMissing();                             \
    if (!missing.empty()) {                                                                    \
      if (!::logarix::windows::Environment("LOGARIX_REQUIRE_WINE").empty()) FAIL() << missing; \
      GTEST_SKIP() << missing;                                                                 \
    }                                                                                          \
  } while (false)

}  // namespace logarix::windows
