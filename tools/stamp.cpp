// Writes the checksum of an executable into its stamp record, after linking.
#include <cstdio>
#include <string_view>
#include <vector>

#include "shell/integrity_checksum.h"

int main(int argc, char** argv) {
  using namespace logarix::shell;
  // --optional: a program that does not contain the start-up code has no
  // record to stamp and is left alone.
  const bool optional = argc == 3 && std::string_view(argv[1]) == "--optional";
  if (argc != 2 && !optional) {
    std::fprintf(stderr, "usage: logarix_stamp_tool [--optional] EXECUTABLE\n");
    return 2;
  }
  const char* path = argv[argc - 1];
  std::FILE* f = std::fopen(path, "r+b");
  if (!f) {
    std::perror(path);
    return 1;
  }
  std::vector<unsigned char> image;
  unsigned char buffer[65536];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
    image.insert(image.end(), buffer, buffer + n);
  std::size_t at = FindStamp(image.data(), image.size(), kStampMagic);
  if (at == image.size()) {
    std::fclose(f);
    if (optional && image.size() > 0) return 0;
    std::fprintf(stderr, "%s: no single stamp record found\n", path);
    return 1;
  }
  std::size_t field = at + offsetof(IntegrityStamp, checksum);
  std::uint64_t sum = FileChecksum(image.data(), image.size(), field, 8);
  if (std::fseek(f, static_cast<long>(field), SEEK_SET) != 0 || std::fwrite(&sum, 8, 1, f) != 1 ||
      std::fclose(f) != 0) {
    std::perror(path);
    return 1;
  }
  return 0;
}
