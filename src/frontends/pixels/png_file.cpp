#include "frontends/pixels/png_file.h"

#include <png.h>

#include <array>
#include <cstdint>
#include <cstring>

#include "host/files.h"

namespace logarix::pixels {
namespace {

// The largest palette a PNG holds; the page has at most 17 colours, its
// sixteen and the border's.
constexpr int kPaletteSize = 256;

// The picture as a palette and one index a pixel.
struct IndexedPicture {
  std::array<std::uint8_t, 3 * kPaletteSize> palette{};  // RGB
  int colours = 0;
  std::vector<std::uint8_t> indices;
};

std::uint32_t Packed(const std::uint8_t* rgb) {
  return static_cast<std::uint32_t>(rgb[0]) << 16 | static_cast<std::uint32_t>(rgb[1]) << 8 |
         rgb[2];
}

// False for a picture of more colours than a palette holds. Runs of one
// colour are the rule (a glyph's dots, a cell's background): the last
// colour is tried first.
bool IndexColours(const Picture& picture, IndexedPicture& out) {
  std::array<std::uint32_t, kPaletteSize> known{};
  const std::size_t pixels = static_cast<std::size_t>(picture.width) * picture.height;
  out.indices.resize(pixels);
  out.colours = 0;
  std::uint32_t last = 0;
  std::uint8_t lastIndex = 0;
  for (std::size_t i = 0; i < pixels; ++i) {
    const std::uint32_t colour = Packed(&picture.rgb[3 * i]);
    if (colour != last || out.colours == 0) {
      int index = 0;
      while (index < out.colours && known[index] != colour) ++index;
      if (index == out.colours) {
        if (out.colours == kPaletteSize) return false;
        known[index] = colour;
        std::memcpy(&out.palette[3 * index], &picture.rgb[3 * i], 3);
        ++out.colours;
      }
      last = colour;
      lastIndex = static_cast<std::uint8_t>(index);
    }
    out.indices[i] = lastIndex;
  }
  return true;
}

png_image ImageOf(const Picture& picture, png_uint_32 format) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(picture.width);
  image.height = static_cast<png_uint_32>(picture.height);
  image.format = format;
  // Written for people to look at, once: the file a little larger, much
  // faster made.
  image.flags = PNG_IMAGE_FLAG_FAST;
  return image;
}

// One pass into a buffer of the largest size the picture can take.
std::vector<char> Encode(png_image image, const void* pixels, const void* colormap) {
  png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
  std::vector<char> bytes(size);
  if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels, 0, colormap)) return {};
  bytes.resize(size);
  return bytes;
}

}  // namespace

std::vector<char> EncodePng(const Picture& picture) {
  IndexedPicture indexed;
  if (!IndexColours(picture, indexed))
    return Encode(ImageOf(picture, PNG_FORMAT_RGB), picture.rgb.data(), nullptr);
  png_image image = ImageOf(picture, PNG_FORMAT_RGB_COLORMAP);
  image.colormap_entries = static_cast<png_uint_32>(indexed.colours);
  return Encode(image, indexed.indices.data(), indexed.palette.data());
}

std::string WritePng(const std::string& path, const Picture& picture) {
  const std::vector<char> bytes = EncodePng(picture);
  if (bytes.empty()) return "libpng could not encode the picture";
  switch (host::ReplaceFile(path, bytes)) {
    case host::FileOutcome::Written:
      return {};
    case host::FileOutcome::ReadOnly:
      return "the file is read-only";
    case host::FileOutcome::NotPlainFile:
      return "it is not a plain file";
    case host::FileOutcome::Failed:
      break;
  }
  return "the file could not be written";
}

std::string ReadPng(const std::string& path, Picture& picture) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return image.message;
  image.format = PNG_FORMAT_RGB;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr)) {
    std::string reason = image.message;
    png_image_free(&image);
    return reason;
  }
  return {};
}

}  // namespace logarix::pixels
