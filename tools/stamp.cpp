// Writes the checksum of an executable into its stamp note, after linking;
// or, with --web, writes the browser page or the node module: the script
// with the WebAssembly module embedded in it, stamped with the checksum of
// the code the file carries.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "shell/integrity_image.h"

namespace {

using logarix::shell::ImageChecksum;
using logarix::shell::ReadCodeLayout;
using logarix::shell::ReadImageLayout;
using logarix::shell::StoreChecksum;

bool ReadAll(const char* path, std::vector<unsigned char>& bytes) {
  std::FILE* f = std::fopen(path, "rb");
  if (!f) {
    std::perror(path);
    return false;
  }
  unsigned char buffer[65536];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
    bytes.insert(bytes.end(), buffer, buffer + n);
  const bool ok = !std::ferror(f);
  std::fclose(f);
  if (!ok) std::perror(path);
  return ok;
}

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
  const auto layout = ReadImageLayout(image.data(), image.size());
  bool ok = true;
  if (!layout || layout->stampAt == 0) {
    ok = optional && layout;
    if (!ok)
      std::fprintf(
          stderr, "%s: %s\n", path,
          layout ? "no stamp note" : "not an ELF or PE executable, or more than one stamp note");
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

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string Base64(const std::vector<unsigned char>& bytes) {
  std::string text;
  text.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t n = bytes.size() - i < 3 ? bytes.size() - i : 3;
    std::uint32_t group = 0;
    for (std::size_t k = 0; k < 3; ++k) group = group << 8 | (k < n ? bytes[i + k] : 0);
    for (std::size_t k = 0; k < 4; ++k)
      text += k <= n ? kBase64[(group >> (18 - 6 * k)) & 0x3F] : '=';
  }
  return text;
}

// The script opens with the module, which own_code.js finds by this.
constexpr std::string_view kModuleOpening = "var logarixWasm = \"";
constexpr std::string_view kScriptPlace = "@SCRIPT@";

// Text that the page could not carry as it is: beyond ASCII (the script's
// text is checked as the browser reads it), or ending the script early.
bool FitsPage(const std::vector<unsigned char>& glue, const char* path) {
  for (unsigned char c : glue) {
    if (c >= 0x80 || (c < 0x20 && c != '\n' && c != '\t')) {
      std::fprintf(stderr, "%s: a byte the page cannot carry (0x%02X)\n", path, c);
      return false;
    }
  }
  if (std::string_view(reinterpret_cast<const char*>(glue.data()), glue.size()).find("</script") !=
      std::string_view::npos) {
    std::fprintf(stderr, "%s: holds </script, which would end the page's script\n", path);
    return false;
  }
  return true;
}

// The script: the module in base64, then the glue. The checksum covers the
// module (its checksum read as zero) and then the script without the
// module's text, as own_code.js hands them over.
bool WriteWebFile(const char* shellPath, const char* gluePath, const char* wasmPath,
                  const char* outPath) {
  std::vector<unsigned char> shell, glue, wasm;
  const bool alone = std::string_view(shellPath) == "-";
  if ((!alone && !ReadAll(shellPath, shell)) || !ReadAll(gluePath, glue) ||
      !ReadAll(wasmPath, wasm) || !FitsPage(glue, gluePath))
    return false;
  const std::string rest =
      std::string(kModuleOpening) + "\";\n" + std::string(glue.begin(), glue.end());
  std::vector<unsigned char> code = wasm;
  const std::size_t cut = kModuleOpening.size();  // where the module's text goes
  code.insert(code.end(), rest.begin(), rest.end());
  const auto layout = ReadCodeLayout(code.data(), code.size());
  if (!layout || layout->stampAt >= wasm.size()) {
    std::fprintf(stderr, "%s: no single stamp note in the module\n", wasmPath);
    return false;
  }
  StoreChecksum(code.data(), *layout, ImageChecksum(code.data(), *layout));
  wasm.assign(code.begin(), code.begin() + static_cast<std::ptrdiff_t>(wasm.size()));
  const std::string script = rest.substr(0, cut) + Base64(wasm) + rest.substr(cut);

  std::string page = alone ? std::string(kScriptPlace) : std::string(shell.begin(), shell.end());
  const std::size_t place = page.find(kScriptPlace);
  if (place == std::string::npos) {
    std::fprintf(stderr, "%s: no %s in it\n", shellPath, std::string(kScriptPlace).c_str());
    return false;
  }
  page.replace(place, kScriptPlace.size(), script);
  std::FILE* f = std::fopen(outPath, "wb");
  bool ok = f && std::fwrite(page.data(), 1, page.size(), f) == page.size();
  if (f && std::fclose(f) != 0) ok = false;
  if (!ok) std::perror(outPath);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 6 && std::string_view(argv[1]) == "--web")
    return WriteWebFile(argv[2], argv[3], argv[4], argv[5]) ? 0 : 1;
  // --optional: a program that does not contain the start-up code has no
  // stamp note and is left alone.
  const bool optional = argc == 3 && std::string_view(argv[1]) == "--optional";
  if (argc != 2 && !optional) {
    std::fprintf(stderr,
                 "usage: logarix_stamp_tool [--optional] EXECUTABLE\n"
                 "       logarix_stamp_tool --web SHELL|- GLUE WASM OUTPUT\n");
    return 2;
  }
  return Stamp(argv[argc - 1], optional) ? 0 : 1;
}
