#include "frontends/web/own_code.h"

#include <emscripten.h>

#include <cstdlib>

namespace logarix::web {
namespace {

// Copies the code into a block of the module's memory; its length goes to
// *length, 0 when there is none. The script's own_code.js provides it.
// clang-format off
EM_JS(unsigned char*, logarix_own_code, (int* length), {
  var code = Module['logarixOwnCode'] ? Module['logarixOwnCode']() : null;
  HEAP32[length >> 2] = 0;
  if (!code || code.length == 0) return 0;
  var block = _malloc(code.length);
  if (!block) return 0;
  HEAPU8.set(code, block);
  HEAP32[length >> 2] = code.length;
  return block;
});
// clang-format on

struct OwnCodeState {
  bool taken = false;
  const unsigned char* bytes = nullptr;
  int length = 0;
};
OwnCodeState own;

}  // namespace

std::span<const unsigned char> OwnCode() {
  if (!own.taken) {
    own.bytes = logarix_own_code(&own.length);
    own.taken = true;
  }
  if (own.bytes == nullptr) return {};
  return {own.bytes, static_cast<std::size_t>(own.length)};
}

}  // namespace logarix::web
