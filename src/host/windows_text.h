#pragma once
// Texts between the program, which keeps them in UTF-8 as on every other
// system, and Windows, which names files and passes arguments in UTF-16.

#include <string>
#include <string_view>
#include <vector>

namespace logarix::host {

// A name as Windows takes it, ended by a NUL, in a fixed buffer: the help
// export builds its names inside the guarded run, where nothing may own
// memory. Room for the longest path the system takes without a prefix, and
// more.
struct WideName {
  wchar_t chars[1024];
};

// The UTF-8 text, then suffix; false when it is no well-formed UTF-8, holds
// a NUL, or does not fit.
bool MakeWideName(WideName& out, std::string_view utf8, std::wstring_view suffix = {});

// A UTF-16 text in UTF-8; a lone surrogate becomes U+FFFD.
std::string Utf8Of(std::wstring_view text);

// The arguments of a program started with wmain, in UTF-8, with pointers
// to them as main's argv would hold them (and a null after the last).
struct Utf8Arguments {
  std::vector<std::string> texts;
  std::vector<const char*> pointers;
};
Utf8Arguments Utf8ArgumentsOf(int argc, const wchar_t* const* argv);

// Standard input, output and error carry bytes as they are, as on other
// systems: no CR put before each LF, none taken out, no Ctrl-Z as the end.
void UseBinaryStandardStreams();

}  // namespace logarix::host
