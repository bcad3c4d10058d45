#include "host/windows_text.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

namespace logarix::host {

bool MakeWideName(WideName& out, std::string_view utf8, std::wstring_view suffix) {
  constexpr int kCapacity = static_cast<int>(std::size(WideName{}.chars));
  if (utf8.empty() || utf8.find('\0') != std::string_view::npos || utf8.size() >= kCapacity)
    return false;
  const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                                         static_cast<int>(utf8.size()), out.chars, kCapacity - 1);
  if (length <= 0 || static_cast<std::size_t>(length) + suffix.size() >= kCapacity) return false;
  const std::size_t end =
      static_cast<std::size_t>(length) + suffix.copy(out.chars + length, suffix.size());
  out.chars[end] = L'\0';
  return true;
}

std::string Utf8Of(std::wstring_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
  if (length > 0)
    WideCharToMultiByte(CP_UTF8, 0, text.data(), size, utf8.data(), length, nullptr, nullptr);
  return utf8;
}

Utf8Arguments Utf8ArgumentsOf(int argc, const wchar_t* const* argv) {
  Utf8Arguments arguments;
  arguments.texts.reserve(static_cast<std::size_t>(argc));
  for (int i = 0; i < argc; ++i) arguments.texts.push_back(Utf8Of(argv[i]));
  for (const std::string& text : arguments.texts) arguments.pointers.push_back(text.c_str());
  arguments.pointers.push_back(nullptr);
  return arguments;
}

void UseBinaryStandardStreams() {
  for (std::FILE* stream : {stdin, stdout, stderr}) _setmode(_fileno(stream), _O_BINARY);
}

}  // namespace logarix::host
