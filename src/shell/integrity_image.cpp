#include "shell/integrity_image.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace logarix::shell {
namespace {

constexpr unsigned char kElfMagic[4] = {0x7F, 'E', 'L', 'F'};
constexpr std::size_t kIdentClass = 4, kIdentData = 5;
constexpr unsigned char kClass32 = 1, kClass64 = 2;
constexpr unsigned char kDataLittle = 1, kDataBig = 2;
constexpr std::uint32_t kSegmentLoad = 1, kSegmentNote = 4;
constexpr std::size_t kNoteHeaderSize = 12;

// The parts of a Windows executable the check reads: the DOS header's "MZ"
// and the offset of the PE header, the file header after "PE\0\0", the
// optional header's magic, checksum and data directories, and the section
// headers' raw data, flags and names.
constexpr unsigned char kPeMagic[2] = {'M', 'Z'};
constexpr std::size_t kPeHeaderOffsetField = 0x3C;
constexpr unsigned char kPeSignature[4] = {'P', 'E', 0, 0};
constexpr std::size_t kCoffHeaderSize = 20, kCoffSectionCount = 2, kCoffOptionalHeaderSize = 16;
constexpr std::uint64_t kPe32Magic = 0x10B, kPe32PlusMagic = 0x20B;
constexpr std::size_t kPeChecksumField = 64;
constexpr std::size_t kPe32Directories = 96, kPe32PlusDirectories = 112;
constexpr std::size_t kCertificateDirectory = 4, kDirectoryEntrySize = 8;
constexpr std::size_t kSectionHeaderSize = 40;
constexpr std::size_t kSectionRawSize = 16, kSectionRawOffset = 20, kSectionFlags = 36;
constexpr std::uint64_t kSectionWritable = 0x80000000, kSectionDiscardable = 0x02000000;

struct Field {
  std::size_t offset, width;
};

// Where the fields the check reads lie, for 32- and 64-bit files.
struct ElfFormat {
  std::size_t headerSize;
  Field phoff, phentsize, phnum;
  Field shoff;
  ByteRange sectionCounts;  // e_shentsize, e_shnum, e_shstrndx
  std::size_t phdrSize;
  Field pType, pOffset, pFilesz, pAlign;
};

// clang-format off
constexpr ElfFormat kElf32 = {52, {28, 4}, {42, 2}, {44, 2}, {32, 4}, {46, 6},
                              32, {0, 4}, {4, 4}, {16, 4}, {28, 4}};
constexpr ElfFormat kElf64 = {64, {32, 8}, {54, 2}, {56, 2}, {40, 8}, {58, 6},
                              56, {0, 4}, {8, 8}, {32, 8}, {48, 8}};
// clang-format on

std::uint64_t ReadField(const unsigned char* at, std::size_t width, bool bigEndian) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < width; ++i) {
    const std::size_t byte = bigEndian ? i : width - 1 - i;
    value = value << 8 | at[byte];
  }
  return value;
}

// True when [offset, offset + size) lies inside a file of limit bytes.
bool Inside(std::uint64_t offset, std::uint64_t size, std::size_t limit) {
  return offset <= limit && size <= limit - offset;
}

std::uint64_t AlignUp(std::uint64_t value, std::uint64_t alignment) {
  return (value + alignment - 1) / alignment * alignment;
}

// Looks for the stamp among the notes of one note segment; false when the
// segment holds a second stamp.
bool FindStampNote(const unsigned char* bytes, std::size_t begin, std::size_t end,
                   std::uint64_t alignment, bool bigEndian, std::size_t& stampAt) {
  alignment = alignment < 4 ? 4 : alignment;
  std::uint64_t at = begin;
  while (at + kNoteHeaderSize <= end) {
    const std::uint64_t nameSize = ReadField(bytes + at, 4, bigEndian);
    const std::uint64_t descSize = ReadField(bytes + at + 4, 4, bigEndian);
    const std::uint64_t type = ReadField(bytes + at + 8, 4, bigEndian);
    const std::uint64_t name = at + kNoteHeaderSize;
    const std::uint64_t desc = AlignUp(name + nameSize, alignment);
    if (desc > end || descSize > end - desc) break;
    if (nameSize == sizeof kStampNoteName && descSize == sizeof(StampNote::checksum) &&
        type == kStampNoteType &&
        std::memcmp(bytes + name, kStampNoteName, sizeof kStampNoteName) == 0) {
      if (stampAt != 0 && stampAt != desc) return false;
      stampAt = static_cast<std::size_t>(desc);
    }
    at = AlignUp(desc + descSize, alignment);
  }
  return true;
}

void SortZeroed(ImageLayout& layout) {
  std::sort(layout.zeroed.begin(), layout.zeroed.end(),
            [](ByteRange a, ByteRange b) { return a.offset < b.offset; });
}

constexpr std::uint64_t kPrime = 0x9E3779B97F4A7C15ull;
constexpr std::size_t kLanes = 8;
constexpr std::size_t kBlock = 8 * kLanes;

struct ChecksumState {
  std::array<std::uint64_t, kLanes> lane = {
      0x243F6A8885A308D3ull, 0x13198A2E03707344ull, 0xA4093822299F31D0ull, 0x082EFA98EC4E6C89ull,
      0x452821E638D01377ull, 0xBE5466CF34E90C6Cull, 0xC0AC29B7C97C50DDull, 0x3F84D5B5B5470917ull};
  std::array<unsigned char, kBlock> pending{};
  std::size_t pendingSize = 0;
  std::uint64_t length = 0;
};

std::uint64_t Mix(std::uint64_t x) {
  x *= kPrime;
  return x ^ (x >> 29);
}

std::uint64_t LoadLittle(const unsigned char* at) {
  std::uint64_t word;
  std::memcpy(&word, at, 8);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}

void MixBlock(ChecksumState& h, const unsigned char* block) {
  for (std::size_t i = 0; i < kLanes; ++i) h.lane[i] = Mix(h.lane[i] ^ LoadLittle(block + 8 * i));
}

void Feed(ChecksumState& h, const unsigned char* bytes, std::size_t size) {
  h.length += size;
  if (h.pendingSize > 0) {
    const std::size_t n = std::min(size, kBlock - h.pendingSize);
    std::memcpy(h.pending.data() + h.pendingSize, bytes, n);
    h.pendingSize += n;
    bytes += n;
    size -= n;
    if (h.pendingSize < kBlock) return;
    MixBlock(h, h.pending.data());
    h.pendingSize = 0;
  }
  for (; size >= kBlock; bytes += kBlock, size -= kBlock) MixBlock(h, bytes);
  std::memcpy(h.pending.data(), bytes, size);
  h.pendingSize = size;
}

void FeedZeros(ChecksumState& h, std::size_t size) {
  static constexpr unsigned char kZeros[kBlock] = {};
  for (std::size_t n; size > 0; size -= n) {
    n = std::min(size, kBlock);
    Feed(h, kZeros, n);
  }
}

// One covered range, the zeroed ranges in it read as zero.
void FeedCovered(ChecksumState& state, const unsigned char* file, ByteRange range,
                 const ImageLayout& layout) {
  std::size_t at = range.offset;
  const std::size_t end = range.offset + range.size;
  for (const ByteRange& zero : layout.zeroed) {
    const std::size_t zeroEnd = zero.offset + zero.size;
    if (zero.size == 0 || zeroEnd <= at || zero.offset >= end) continue;
    if (zero.offset > at) Feed(state, file + at, zero.offset - at);
    const std::size_t blankEnd = std::min(zeroEnd, end);
    FeedZeros(state, blankEnd - std::max(at, zero.offset));
    at = blankEnd;
  }
  Feed(state, file + at, end - at);
}

std::uint64_t ChecksumResult(ChecksumState& state) {
  if (state.pendingSize > 0) {
    std::fill(state.pending.begin() + state.pendingSize, state.pending.end(), 0);
    MixBlock(state, state.pending.data());
  }
  std::uint64_t sum = Mix(state.length);
  for (std::uint64_t lane : state.lane) sum = Mix(sum ^ lane);
  return sum;
}

std::optional<ImageLayout> ReadElfLayout(const unsigned char* file, std::size_t size) {
  if (size < kElf32.headerSize) return std::nullopt;
  const unsigned char elfClass = file[kIdentClass], data = file[kIdentData];
  if ((elfClass != kClass32 && elfClass != kClass64) || (data != kDataLittle && data != kDataBig))
    return std::nullopt;
  const ElfFormat& f = elfClass == kClass64 ? kElf64 : kElf32;
  if (size < f.headerSize) return std::nullopt;
  ImageLayout layout;
  layout.bigEndian = data == kDataBig;
  auto read = [&](std::uint64_t at, Field field) {
    return ReadField(file + at + field.offset, field.width, layout.bigEndian);
  };
  const std::uint64_t phoff = read(0, f.phoff), phnum = read(0, f.phnum);
  if (read(0, f.phentsize) != f.phdrSize || !Inside(phoff, phnum * f.phdrSize, size))
    return std::nullopt;

  std::size_t& n = layout.coveredCount;
  layout.covered[n++] = {0, f.headerSize};
  layout.covered[n++] = {static_cast<std::size_t>(phoff),
                         static_cast<std::size_t>(phnum * f.phdrSize)};
  for (std::uint64_t i = 0; i < phnum; ++i) {
    const std::uint64_t at = phoff + i * f.phdrSize;
    const std::uint64_t type = read(at, f.pType), offset = read(at, f.pOffset),
                        length = read(at, f.pFilesz);
    if ((type == kSegmentNote || type == kSegmentLoad) && !Inside(offset, length, size))
      return std::nullopt;
    if (type == kSegmentNote) {
      if (!FindStampNote(file, offset, offset + length, read(at, f.pAlign), layout.bigEndian,
                         layout.stampAt))
        return std::nullopt;
    } else if (type == kSegmentLoad && length > 0) {
      if (n == layout.covered.size()) return std::nullopt;
      layout.covered[n++] = {static_cast<std::size_t>(offset), static_cast<std::size_t>(length)};
    }
  }

  layout.zeroed[0] = {f.shoff.offset, f.shoff.width};
  layout.zeroed[1] = f.sectionCounts;
  if (layout.stampAt != 0) layout.zeroed[2] = {layout.stampAt, sizeof(StampNote::checksum)};
  SortZeroed(layout);
  return layout;
}

// A Windows executable (PE32 or PE32+): its headers to the end of the
// section table, then the file bytes of every section that is loaded and
// that the program cannot write, its code and read-only data (not the
// discarded ones: relocations, debug information). The stamp is the section .logarix,
// which holds the same note as an ELF file's. Read as zero: the header's
// checksum and the certificate table's entry, which signing fills in.
std::optional<ImageLayout> ReadPeLayout(const unsigned char* file, std::size_t size) {
  if (size < kPeHeaderOffsetField + 4) return std::nullopt;
  const std::uint64_t pe = ReadField(file + kPeHeaderOffsetField, 4, false);
  if (!Inside(pe, sizeof kPeSignature + kCoffHeaderSize, size) ||
      std::memcmp(file + pe, kPeSignature, sizeof kPeSignature) != 0)
    return std::nullopt;
  const std::uint64_t coff = pe + sizeof kPeSignature;
  const std::uint64_t sections = ReadField(file + coff + kCoffSectionCount, 2, false);
  const std::uint64_t optional = coff + kCoffHeaderSize;
  const std::uint64_t optionalSize = ReadField(file + coff + kCoffOptionalHeaderSize, 2, false);
  const std::uint64_t table = optional + optionalSize;
  if (!Inside(optional, optionalSize, size) ||
      !Inside(table, sections * kSectionHeaderSize, size) || optionalSize < 2)
    return std::nullopt;
  const std::uint64_t magic = ReadField(file + optional, 2, false);
  if (magic != kPe32Magic && magic != kPe32PlusMagic) return std::nullopt;
  const std::uint64_t directories =
      optional + (magic == kPe32Magic ? kPe32Directories : kPe32PlusDirectories);
  const std::uint64_t certificateEntry = directories + kCertificateDirectory * kDirectoryEntrySize;
  if (optional + kPeChecksumField + 4 > table || certificateEntry + kDirectoryEntrySize > table)
    return std::nullopt;

  ImageLayout layout;
  std::size_t& n = layout.coveredCount;
  layout.covered[n++] = {0, static_cast<std::size_t>(table + sections * kSectionHeaderSize)};
  for (std::uint64_t i = 0; i < sections; ++i) {
    const unsigned char* header = file + table + i * kSectionHeaderSize;
    const std::uint64_t rawSize = ReadField(header + kSectionRawSize, 4, false);
    const std::uint64_t rawOffset = ReadField(header + kSectionRawOffset, 4, false);
    const std::uint64_t flags = ReadField(header + kSectionFlags, 4, false);
    if (rawSize == 0) continue;
    if (!Inside(rawOffset, rawSize, size)) return std::nullopt;
    if (std::memcmp(header, kStampSectionName, sizeof kStampSectionName) == 0) {
      if (layout.stampAt != 0 || rawSize < sizeof(StampNote)) return std::nullopt;
      std::size_t stampAt = 0;
      if (!FindStampNote(file, rawOffset, rawOffset + sizeof(StampNote), 4, false, stampAt) ||
          stampAt == 0)
        return std::nullopt;
      layout.stampAt = stampAt;
    }
    if (flags & (kSectionWritable | kSectionDiscardable)) continue;
    if (n == layout.covered.size()) return std::nullopt;
    layout.covered[n++] = {static_cast<std::size_t>(rawOffset), static_cast<std::size_t>(rawSize)};
  }
  layout.zeroed[0] = {static_cast<std::size_t>(optional + kPeChecksumField), 4};
  layout.zeroed[1] = {static_cast<std::size_t>(certificateEntry), kDirectoryEntrySize};
  if (layout.stampAt != 0) layout.zeroed[2] = {layout.stampAt, sizeof(StampNote::checksum)};
  SortZeroed(layout);
  return layout;
}

}  // namespace

std::optional<ImageLayout> ReadImageLayout(const unsigned char* file, std::size_t size) {
  if (size >= sizeof kElfMagic && std::memcmp(file, kElfMagic, sizeof kElfMagic) == 0)
    return ReadElfLayout(file, size);
  if (size >= sizeof kPeMagic && std::memcmp(file, kPeMagic, sizeof kPeMagic) == 0)
    return ReadPeLayout(file, size);
  return std::nullopt;
}

std::optional<ImageLayout> ReadCodeLayout(const unsigned char* code, std::size_t size) {
  // The note as the compiler lays it out, little-endian: sizes, type, name.
  unsigned char header[kNoteHeaderSize + sizeof kStampNoteName];
  const std::uint32_t fields[] = {sizeof kStampNoteName, sizeof(StampNote::checksum),
                                  kStampNoteType};
  for (std::size_t f = 0; f < 3; ++f)
    for (std::size_t b = 0; b < 4; ++b)
      header[4 * f + b] = static_cast<unsigned char>(fields[f] >> (8 * b));
  std::memcpy(header + kNoteHeaderSize, kStampNoteName, sizeof kStampNoteName);
  ImageLayout layout;
  constexpr std::size_t kNoteSize = sizeof header + sizeof(StampNote::checksum);
  for (std::size_t i = 0; i + kNoteSize <= size; ++i) {
    if (code[i] != header[0] || std::memcmp(code + i, header, sizeof header) != 0) continue;
    if (layout.stampAt != 0) return std::nullopt;
    layout.stampAt = i + sizeof header;
  }
  if (layout.stampAt == 0) return std::nullopt;
  layout.covered[0] = {0, size};
  layout.coveredCount = 1;
  layout.zeroed[0] = {layout.stampAt, sizeof(StampNote::checksum)};
  return layout;
}

std::uint64_t ImageChecksum(const unsigned char* file, const ImageLayout& layout) {
  ChecksumState state;
  for (std::size_t i = 0; i < layout.coveredCount; ++i) {
    FeedCovered(state, file, layout.covered[i], layout);
  }
  return ChecksumResult(state);
}

std::uint64_t StoredChecksum(const unsigned char* file, const ImageLayout& layout) {
  return ReadField(file + layout.stampAt, 8, layout.bigEndian);
}

void StoreChecksum(unsigned char* file, const ImageLayout& layout, std::uint64_t checksum) {
  for (std::size_t i = 0; i < 8; ++i) {
    const std::size_t byte = layout.bigEndian ? 7 - i : i;
    file[layout.stampAt + byte] = static_cast<unsigned char>(checksum >> (8 * i));
  }
}

bool StampMatches(const unsigned char* file, const std::optional<ImageLayout>& layout) {
  if (!layout || layout->stampAt == 0) return false;
  const std::uint64_t stored = StoredChecksum(file, *layout);
  return stored != 0 && ImageChecksum(file, *layout) == stored;
}

}  // namespace logarix::shell
