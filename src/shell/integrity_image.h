#pragma once
// What the self-check covers in an executable (ELF, or Windows' PE), where
// its stamp lies, and the checksum over it. Shared by the program and the
// build's stamping tool.
//
// Covered in an ELF file are the ELF header, the program headers and the
// file bytes of the loadable segments: the code and data that run. Sections
// outside them (the symbol table, debug information, a debug link, a
// signature) are not, and neither are the header's section-table fields, so
// that stripping the file or adding such a section is not damage. In a PE
// file, the headers and the sections of code and read-only data; signing it
// is not damage.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace logarix::shell {

// The stamp is an ELF note, "LOGARIX" with an 8-byte checksum, in a loaded
// note segment: the program finds it through the program headers. A PE
// file holds the same note as the section of this name.
inline constexpr char kStampNoteName[8] = "LOGARIX";
inline constexpr std::uint32_t kStampNoteType = 0x4C580001;
inline constexpr char kStampSectionName[8] = {'.', 'l', 'o', 'g', 'a', 'r', 'i', 'x'};

struct StampNote {
  std::uint32_t nameSize;
  std::uint32_t descSize;
  std::uint32_t type;
  char name[sizeof kStampNoteName];
  unsigned char checksum[8];  // in the file's byte order; 0 until stamped
};

struct ByteRange {
  std::size_t offset = 0;
  std::size_t size = 0;
};

// More loadable segments than this and the file is not judged.
inline constexpr std::size_t kMaxCoveredRanges = 16;

struct ImageLayout {
  std::array<ByteRange, kMaxCoveredRanges> covered;  // in checksum order
  std::size_t coveredCount = 0;
  std::array<ByteRange, 3> zeroed;  // read as zero: section-table fields, the stamp's checksum
  std::size_t stampAt = 0;          // file offset of the stamp's checksum; 0: no stamp note
  bool bigEndian = false;
};

// The layout of a file image, or nothing when it is no well-formed ELF or
// PE file or holds more than one stamp note.
std::optional<ImageLayout> ReadImageLayout(const unsigned char* file, std::size_t size);

// The layout of the code a page or the node module carries (the module's
// bytes, then its script): all of it covered, the stamp found by its note
// header anywhere in it; nothing when there is none or more than one.
std::optional<ImageLayout> ReadCodeLayout(const unsigned char* code, std::size_t size);

// Eight independent multiply-xorshift lanes over 64-byte blocks, so that the
// multiplier is never idle and the file is hashed as fast as memory delivers
// it. Every step is a bijection of a lane's state: a single changed word
// always changes the result.
std::uint64_t ImageChecksum(const unsigned char* file, const ImageLayout& layout);

std::uint64_t StoredChecksum(const unsigned char* file, const ImageLayout& layout);
void StoreChecksum(unsigned char* file, const ImageLayout& layout, std::uint64_t checksum);

// True when the file has a layout and a stamp, the build has stamped it (a
// checksum of zero is one it never filled in), and its bytes still give
// that checksum.
bool StampMatches(const unsigned char* file, const std::optional<ImageLayout>& layout);

}  // namespace logarix::shell
