#include "platform/guarded_body.h"

namespace logarix::platform {

ExitState RunBodyToItsEnd(void (*body)(void*), void* context, void (*leave)(bool),
                          bool trapsFound) {
  try {
    body(context);
  } catch (const ProgramEnd& end) {
    leave(trapsFound);
    return end.state;
  } catch (...) {
    leave(trapsFound);
    throw;
  }
  leave(trapsFound);
  return {};
}

}  // namespace logarix::platform
