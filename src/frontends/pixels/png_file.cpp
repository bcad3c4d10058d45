#include "frontends/pixels/png_file.h"

#include <png.h>

#include "host/files.h"

namespace logarix::pixels {
namespace {

png_image ImageOf(const Picture& picture) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(picture.width);
  image.height = static_cast<png_uint_32>(picture.height);
  image.format = PNG_FORMAT_RGB;
  return image;
}

}  // namespace

std::vector<char> EncodePng(const Picture& picture) {
  png_image image = ImageOf(picture);
  png_alloc_size_t size = 0;
  if (!png_image_write_get_memory_size(image, size, 0, picture.rgb.data(), 0, nullptr)) return {};
  std::vector<char> bytes(size);
  image = ImageOf(picture);
  if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, picture.rgb.data(), 0, nullptr))
    return {};
  bytes.resize(size);
  return bytes;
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
