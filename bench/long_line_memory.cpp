// Memory for one long line: the peak resident size of `logarix --calc -`
// (and with --json) given a single entry of N MB, against the line's
// length. A batch should hold a long line about once, not copy it.
//
//   long_line_memory [BINARY]      default: the built logarix

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// A file holding "3 1=111...1" of `bytes` in all, and a newline.
std::string MakeLine(std::size_t bytes) {
  char path[] = "/tmp/logarix-long-line-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) std::exit(1);
  const std::string head = "3 1=";
  std::string block(1 << 20, '1');
  std::size_t left = bytes - head.size();
  if (write(fd, head.data(), head.size()) < 0) std::exit(1);
  while (left > 0) {
    const std::size_t piece = left < block.size() ? left : block.size();
    if (write(fd, block.data(), piece) != static_cast<ssize_t>(piece)) std::exit(1);
    left -= piece;
  }
  if (write(fd, "\n", 1) != 1) std::exit(1);
  close(fd);
  return path;
}

// The peak resident size of the program in kilobytes, from wait4.
long PeakKilobytes(const std::string& binary, const std::string& input, bool json) {
  const pid_t child = fork();
  if (child == 0) {
    const int in = open(input.c_str(), O_RDONLY);
    const int null = open("/dev/null", O_WRONLY);
    dup2(in, 0);
    dup2(null, 1);
    dup2(null, 2);
    if (json) {
      execl(binary.c_str(), binary.c_str(), "--calc", "-", "--json", static_cast<char*>(nullptr));
    } else {
      execl(binary.c_str(), binary.c_str(), "--calc", "-", static_cast<char*>(nullptr));
    }
    _exit(127);
  }
  int status = 0;
  struct rusage usage {};
  wait4(child, &status, 0, &usage);
  return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string binary = argc > 1 ? argv[1] : LOGARIX_BINARY;
  std::printf("%s\n\n", binary.c_str());
  // What the program takes for a line of a few bytes, which a long line
  // adds to.
  const std::string shortLine = MakeLine(16);
  long base[2];
  for (const bool json : {false, true}) base[json] = PeakKilobytes(binary, shortLine, json);
  std::remove(shortLine.c_str());
  std::printf("a line of 16 bytes: %.1f MB peak resident (text), %.1f MB (JSON)\n\n",
              static_cast<double>(base[0]) * 1024 / 1e6, static_cast<double>(base[1]) * 1024 / 1e6);
  std::printf("| line | output | peak resident | beyond a short line, per byte of the line |\n");
  std::printf("|---|---|---|---|\n");
  for (const std::size_t megabytes : {1, 10, 100}) {
    const std::size_t bytes = megabytes * 1'000'000;
    const std::string input = MakeLine(bytes);
    for (const bool json : {false, true}) {
      const long peak = PeakKilobytes(binary, input, json);
      std::printf("| %zu MB | %s | %.1f MB | %.2f |\n", megabytes, json ? "JSON" : "text",
                  static_cast<double>(peak) * 1024 / 1e6,
                  static_cast<double>(peak - base[json]) * 1024 / static_cast<double>(bytes));
      std::fflush(stdout);
    }
    std::remove(input.c_str());
  }
  return 0;
}
