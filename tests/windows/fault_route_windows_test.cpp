// The fault route on Windows, run under Wine: traps of both floating-point
// units, integer division by zero and bad accesses end a guarded run with
// their codes and a place, in the program's code or in a library's; the
// traps are as found after the run; outside one, a fault gives back what
// the frontends registered before the process ends.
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

volatile double zero = 0.0;
volatile double huge = DBL_MAX;
volatile long double extendedZero = 0.0L;
volatile int intZero = 0;
volatile int* volatile nowhere = nullptr;
volatile double sink;
volatile long double extendedSink;
volatile int intSink;

void DivideByZero() {
  sink = 1.0 / zero;
}
void InvalidOperation() {
  sink = zero / zero;
}
void Overflow() {
  sink = huge * 4.0;
}
void ExtendedDivideByZero() {
  extendedSink = 1.0L / extendedZero;
  x87::RaisePendingFloatFault();
}
void ExtendedInvalidOperation() {
  extendedSink = extendedZero / extendedZero;
  x87::RaisePendingFloatFault();
}
void ExtendedStoreOverflow() {
  volatile long double big = 1e4000L;
  sink = static_cast<double>(big * 1.0L);
  x87::RaisePendingFloatFault();
}
void IntegerDivideByZero() {
  intSink = 7 / intZero;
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
  sink = x87::WithFloatTrapsHeld([] { return std::log(zero) + 1.0 / zero + huge * 4.0; });
  extendedSink = x87::WithFloatTrapsHeld([] { return 1.0L / extendedZero; });
}
void UserBreak() {
  EndProgram({kExitUserBreak});
}

TEST(FaultRouteOnWindows, TrappedConditionsEndTheRunWithTheirCodesAndAPlace) {
  const std::pair<void (*)(), std::uint16_t> cases[] = {
      {DivideByZero, kFaultDivideByZero},
      {InvalidOperation, kFaultInvalidOperation},
      {Overflow, kFaultOverflow},
      {ExtendedDivideByZero, kFaultDivideByZero},
      {ExtendedInvalidOperation, kFaultInvalidOperation},
      {ExtendedStoreOverflow, kFaultOverflow},
      {IntegerDivideByZero, kFaultDivideByZero},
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

TEST(FaultRouteOnWindows, HeldTrapsNormalEndsAndAbortsCarryNoLocation) {
  ExitState ended = RunGuarded(HeldTrapsDoNotFire);
  EXPECT_EQ(ended.code, 0);
  EXPECT_FALSE(ended.hasLocation);
  ended = RunGuarded(UserBreak);
  EXPECT_EQ(ended.code, kExitUserBreak);
  EXPECT_FALSE(ended.hasLocation);
  ended = RunGuarded([] { std::abort(); });
  EXPECT_EQ(ended.code, kFaultAbort);
  EXPECT_FALSE(ended.hasLocation);
  EXPECT_EQ(RunGuarded(DivideByZero).code, kFaultDivideByZero);  // the route is still there
}

TEST(FaultRouteOnWindows, TrapsAreOffAgainAfterTheRun) {
  RunGuarded(DivideByZero);
  RunGuarded(ExtendedDivideByZero);
  sink = 1.0 / zero;  // would trap if left enabled
  EXPECT_TRUE(std::isinf(sink));
  extendedSink = 1.0L / extendedZero;
  x87::RaisePendingFloatFault();
  EXPECT_TRUE(std::isinf(extendedSink));
}

TEST(FaultRouteOnWindows, TrapsFoundOnStayOnAndQuietAfterAFault) {
  x87::EnableFloatTraps();
  EXPECT_EQ(RunGuarded(ExtendedStoreOverflow).code, kFaultOverflow);
  EXPECT_TRUE(x87::FloatTrapsEnabled());
  volatile long double x87 = 2.0L;
  x87 = x87 * x87;  // would trap again with the overflow's flag left raised
  EXPECT_EQ(RunGuarded(DivideByZero).code, kFaultDivideByZero);
  EXPECT_EQ(RunGuarded(BadAccess).code, kFaultMemoryAccess);
  x87::DisableFloatTraps();
  EXPECT_FALSE(x87::FloatTrapsEnabled());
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
