#pragma once
// What the integrity check reads where the program is no file of its own:
// the code that the page or the node module carries, as the web frontend
// reads it. Elsewhere the check reads the executable file.

#include "shell/integrity.h"
#if defined(__EMSCRIPTEN__)
#include "frontends/web/own_code.h"
#endif

namespace logarix::cli {

#if defined(__EMSCRIPTEN__)
inline constexpr shell::OwnCodeSource kOwnCode = web::OwnCode;
#else
inline constexpr shell::OwnCodeSource kOwnCode = nullptr;
#endif

}  // namespace logarix::cli
