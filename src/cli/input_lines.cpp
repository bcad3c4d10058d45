#include "cli/input_lines.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace logarix::cli {
namespace {

constexpr std::size_t kFirstBlock = std::size_t{1} << 16;

// More bytes after those held: the line so far moves to the front, and the
// buffer grows only for a line longer than it. A read returns what has
// come, so that lines from a pipe are taken as they arrive.
void ReadMore(InputLines& input) {
  if (input.start > 0) {
    std::memmove(input.buffer.get(), input.buffer.get() + input.start, input.end - input.start);
    input.end -= input.start;
    input.start = 0;
  }
  if (input.end == input.size) {
    const std::size_t size = input.size == 0 ? kFirstBlock : 2 * input.size;
    void* grown = std::realloc(input.buffer.get(), size);
    if (grown == nullptr) {
      input.error = ENOMEM;
      input.ended = true;
      return;
    }
    input.buffer.release();
    input.buffer.reset(static_cast<char*>(grown));
    input.size = size;
  }
  for (;;) {
    const ssize_t got =
        read(input.descriptor, input.buffer.get() + input.end, input.size - input.end);
    if (got > 0) {
      input.end += static_cast<std::size_t>(got);
      return;
    }
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) input.error = errno;
    input.ended = true;
    return;
  }
}

}  // namespace

bool NextLine(InputLines& input, std::string_view& line) {
  for (;;) {
    const char* from = input.buffer.get() + input.start;
    const std::size_t held = input.end - input.start;
    const void* newline = held > input.scanned
                              ? std::memchr(from + input.scanned, '\n', held - input.scanned)
                              : nullptr;
    if (newline != nullptr) {
      const auto length = static_cast<std::size_t>(static_cast<const char*>(newline) - from);
      line = std::string_view(from, length);
      input.start += length + 1;
      input.scanned = 0;
      return true;
    }
    input.scanned = held;
    if (input.ended) {
      // The last line, without a newline, or what came before a failed read.
      if (held == 0) return false;
      line = std::string_view(from, held);
      input.start = input.end;
      input.scanned = 0;
      return true;
    }
    ReadMore(input);
  }
}

}  // namespace logarix::cli
