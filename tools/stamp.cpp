// Writes the checksum of an executable into its stamp note, after linking.
#include <cstdio>
#include <string_view>
#include <vector>

#include "shell/integrity_image.h"

namespace {

bool Stamp(const char* path, bool optional) {
  std::FILE* f = std::fopen(path, "r+b");
  if (!f) {
    std::perror(path);
    return false;
  }
  std::vector<unsigned char> image;
  unsigned char buffer[65536];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
    image.insert(image.end(), buffer, buffer + n);
  using namespace logarix::shell;
  const auto layout = ReadImageLayout(image.data(), image.size());
  bool ok = true;
  if (!layout || layout->stampAt == 0) {
    ok = optional && layout;
    if (!ok)
      std::fprintf(stderr, "%s: %s\n", path,
                   layout ? "no stamp note" : "not an ELF executable, or more than one stamp note");
  } else {
    StoreChecksum(image.data(), *layout, ImageChecksum(image.data(), *layout));
    ok = std::fseek(f, static_cast<long>(layout->stampAt), SEEK_SET) == 0 &&
         std::fwrite(image.data() + layout->stampAt, 8, 1, f) == 1;
    if (!ok) std::perror(path);
  }
  if (std::fclose(f) != 0 && ok) {
    std::perror(path);
    ok = false;
  }
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  // --optional: a program that does not contain the start-up code has no
  // stamp note and is left alone.
  const bool optional = argc == 3 && std::string_view(argv[1]) == "--optional";
  if (argc != 2 && !optional) {
    std::fprintf(stderr, "usage: logarix_stamp_tool [--optional] EXECUTABLE\n");
    return 2;
  }
  return Stamp(argv[argc - 1], optional) ? 0 : 1;
}
