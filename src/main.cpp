#include "cli/main.h"

#if defined(_WIN32)
#include "host/windows_text.h"

// Windows passes the arguments in UTF-16; the command line takes them in
// UTF-8, and writes its bytes as they are, as on every other system. There
// is no pixel program to run.
int wmain(int argc, wchar_t** argv) {
  logarix::host::UseBinaryStandardStreams();
  const logarix::host::Utf8Arguments arguments = logarix::host::Utf8ArgumentsOf(argc, argv);
  return logarix::cli::Main(argc, arguments.pointers.data(), nullptr);
}
#else
int main(int argc, char** argv) {
  return logarix::cli::Main(argc, argv, logarix::cli::RunPixelProgram);
}
#endif
