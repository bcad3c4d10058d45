#pragma once
// The lines of a batch, read in large blocks: a line is looked at where it
// was read, not copied out as a line-by-line read does.

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace logarix::cli {

struct FreeBlock {
  void operator()(char* block) const { std::free(block); }
};

struct InputLines {
  int descriptor = 0;
  // Made at the first read (a single calculation reads none) and grown by
  // realloc, which moves a large block's pages instead of copying them and
  // leaves the pages no byte has reached unused: a long line takes about
  // its own length.
  std::unique_ptr<char[], FreeBlock> buffer;
  std::size_t size = 0;     // of buffer
  std::size_t start = 0;    // of the next line in buffer
  std::size_t end = 0;      // of the bytes read
  std::size_t scanned = 0;  // from start, the bytes known to hold no newline
  bool ended = false;       // the input is used up, or could not be read
  int error = 0;            // errno of the read that failed, if one did
};

// The next line, its newline removed, as bytes (a NUL is one like any
// other); valid until the next call. False once the input is used up or a
// read failed.
bool NextLine(InputLines& input, std::string_view& line);

}  // namespace logarix::cli
