#pragma once
// The body of a guarded run and its ends by return or exception, shared by
// the fault routings of every kind of machine (program_end.cpp with
// signals, program_end_windows.cpp with exception handlers,
// program_end_web.cpp without either).

#include "platform/program_end.h"

namespace logarix::platform {

// Runs body(context) and returns how it ended: normally, or by a
// ProgramEnd; any other exception passes through. leave(trapsFound) runs on
// every way out. Never inlined, so that no frame mixes a setjmp with
// exception handling.
[[gnu::noinline]] ExitState RunBodyToItsEnd(void (*body)(void* context), void* context,
                                            void (*leave)(bool trapsFound), bool trapsFound);

}  // namespace logarix::platform
