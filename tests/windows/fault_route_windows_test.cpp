// The fault route on Windows beyond what it shares with the others
// (tests/platform), run under Wine: the x87's traps end a guarded run as
// the SSE unit's do and leave it able to compute; bad accesses, in the
// program's code or in a library's, and aborts end it too; outside a run,
// a fault gives back what the frontends registered before the process ends
// with the exception's status.
#include <gtest/gtest.h>
#include <windows.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/extended.h"
#include "platform/program_end.h"
#include "x87/float_traps.h"

namespace logarix::platform {
namespace {

volatile long double extendedZero = 0.0L;
volatile int* volatile nowhere = nullptr;
volatile long double extendedSink;

void ExtendedDivideByZero() {
  extendedSink = 1.0L / extendedZero;
  x87::RaisePendingFloatFault();
}
void ExtendedInvalidOperation() {
  extendedSink = extendedZero / extendedZero;
  x87::RaisePendingFloatFault();
}
void BadAccess() {
  *nowhere = 1;
}
// The fault in the C run-time's code, not the program's.
void BadAccessInALibrary() {
  void* (*volatile set)(void*, int, std::size_t) = std::memset;
  set(const_cast<int*>(nowhere), 0, 64);
}
void HeldTrapsDoNotFire() {
  extendedSink = x87::WithFloatTrapsHeld([] { return 1.0L / extendedZero; });
}

TEST(FaultRouteOnWindows, X87TrapsAndBadAccessesEndTheRunWithTheirCodesAndAPlace) {
  const std::pair<void (*)(), std::uint16_t> cases[] = {
      {ExtendedDivideByZero, kFaultDivideByZero},
      {ExtendedInvalidOperation, kFaultInvalidOperation},
      {BadAccess, kFaultMemoryAccess},
      {BadAccessInALibrary, kFaultMemoryAccess},
  };
  for (auto [body, code] : cases) {
    const ExitState ended = RunGuarded(body);
    EXPECT_EQ(ended.code, code);
    EXPECT_TRUE(ended.hasLocation);
    EXPECT_GT(ended.segment * 65536u + ended.offset, 0u);
  }
}

TEST(FaultRouteOnWindows, HeldX87TrapsDoNotFireAndAbortsCarryNoLocation) {
  ExitState ended = RunGuarded(HeldTrapsDoNotFire);
  EXPECT_EQ(ended.code, 0);
  EXPECT_FALSE(ended.hasLocation);
  ended = RunGuarded([] { std::abort(); });
  EXPECT_EQ(ended.code, kFaultAbort);
  EXPECT_FALSE(ended.hasLocation);
  EXPECT_EQ(RunGuarded(ExtendedDivideByZero).code, kFaultDivideByZero);  // the route is still there
}

// After an x87 trap the unit computes on: the faulting expression's
// operands are off its stack, and its traps as found.
TEST(FaultRouteOnWindows, AfterAnX87TrapTheUnitComputesOn) {
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(RunGuarded(ExtendedInvalidOperation).code, kFaultInvalidOperation);
  extendedSink = 1.0L / extendedZero;  // would trap if left enabled
  x87::RaisePendingFloatFault();
  EXPECT_TRUE(std::isinf(extendedSink));
  volatile long double three = 3.0L;
  extendedSink = three * three + three;
  EXPECT_EQ(extendedSink, 12.0L);
}

// On x86-64 Windows, as on Linux, long double is the x87's format.
TEST(FaultRouteOnWindows, LongDoubleIsTheX87sExtendedFormat) {
  EXPECT_EQ(LDBL_MANT_DIG, 64);
  volatile long double third = 1.0L / 3.0L;
  std::uint64_t mantissa = 0;
  std::memcpy(&mantissa, const_cast<long double*>(&third), sizeof mantissa);
  EXPECT_EQ(mantissa, 0xAAAAAAAAAAAAAAABull);  // rounded at 64 bits: the precision control's
}

char restored[] = "restored";
void Say(void* text) {
  std::fputs(static_cast<char*>(text), stderr);
  std::fflush(stderr);
}

// Outside a guarded run a fault gives back what the frontends registered,
// and the process ends with the fault's status.
TEST(FaultRouteOnWindowsDeathTest, OutsideAGuardedRunTheRestoresRunAndTheProcessEnds) {
  EXPECT_EXIT(
      {
        RegisterEmergencyRestore(Say, restored);
        *nowhere = 1;
      },
      [](int status) { return static_cast<DWORD>(status) == EXCEPTION_ACCESS_VIOLATION; },
      "restored");
}

}  // namespace
}  // namespace logarix::platform
