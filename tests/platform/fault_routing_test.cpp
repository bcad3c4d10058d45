// The fault route as every native system has it, Windows as well (where
// the tests run under Wine, tests/windows): traps, integer division and the
// traps as found after a run; and the signals of POSIX systems.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cfloat>
#include <cmath>
#include <cstring>

#include "platform/extended.h"
#include "platform/program_end.h"
#include "x87/float_traps.h"

namespace logarix::platform {
namespace {

volatile double zero = 0.0;
volatile double huge = DBL_MAX;
volatile int intZero = 0;
volatile double sink;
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
// Meant to reach the processor's trap: the sanitizers' own check of an
// integer division by zero would report it first and end the test.
__attribute__((no_sanitize("integer-divide-by-zero"))) void IntegerDivideByZero() {
  intSink = 7 / intZero;
}
void ExtendedStoreOverflow() {
  volatile long double big = 1e4000L;
  sink = static_cast<double>(big * 1.0L);
  x87::RaisePendingFloatFault();
}
void HeldTrapsDoNotFire() {
  sink = x87::WithFloatTrapsHeld([] { return std::log(zero) + 1.0 / zero + huge * 4.0; });
}
void UserBreak() {
  EndProgram({kExitUserBreak});
}

TEST(FaultRouting, TrappedConditionsEndTheRunWithTheirCodesAndAPlace) {
  const std::pair<void (*)(), std::uint16_t> cases[] = {
      {DivideByZero, kFaultDivideByZero},
      {InvalidOperation, kFaultInvalidOperation},
      {Overflow, kFaultOverflow},
      {IntegerDivideByZero, kFaultDivideByZero},
      {ExtendedStoreOverflow, kFaultOverflow},
  };
  for (auto [body, code] : cases) {
    const ExitState ended = RunGuarded(body);
    EXPECT_EQ(ended.code, code);
    EXPECT_TRUE(ended.hasLocation);
    EXPECT_GT(ended.segment * 65536u + ended.offset, 0u);
  }
}

TEST(FaultRouting, HeldTrapsAndNormalEndsCarryNoLocation) {
  ExitState ended = RunGuarded(HeldTrapsDoNotFire);
  EXPECT_EQ(ended.code, 0);
  EXPECT_FALSE(ended.hasLocation);
  ended = RunGuarded(UserBreak);
  EXPECT_EQ(ended.code, kExitUserBreak);
  EXPECT_FALSE(ended.hasLocation);
}

TEST(FaultRouting, TrapsAreOffAgainAfterTheRun) {
  RunGuarded(DivideByZero);
  sink = 1.0 / zero;  // would trap if left enabled
  EXPECT_TRUE(std::isinf(sink));
}

// The command line's batch keeps the traps on across its guarded runs: a
// trap leaves them on, and its flag cleared so that it fires no more.
TEST(FaultRouting, TrapsFoundOnStayOnAndQuietAfterAFault) {
  x87::EnableFloatTraps();
  EXPECT_EQ(RunGuarded(ExtendedStoreOverflow).code, kFaultOverflow);
  EXPECT_TRUE(x87::FloatTrapsEnabled());
  volatile long double x87 = 2.0L;
  x87 = x87 * x87;  // would trap again with the overflow's flag left raised
  EXPECT_EQ(RunGuarded(DivideByZero).code, kFaultDivideByZero);
  x87::DisableFloatTraps();
  EXPECT_FALSE(x87::FloatTrapsEnabled());
}

// A fatal signal outside a guarded run, on POSIX systems; the end of a
// Windows program by an exception is tested with the Windows route.
#if !defined(_WIN32)
// Emergency restores that say who they are.
char first[] = "first restored\n";
char second[] = "second restored\n";
char unregistered[] = "unregistered restored\n";
void Say(void* text) {
  [[maybe_unused]] const ssize_t n =
      write(STDERR_FILENO, text, std::strlen(static_cast<char*>(text)));
}
void BadAccess() {
  raise(SIGSEGV);
}

// Outside a guarded run a fault gives back what the frontends registered,
// newest first, and the process dies of the signal.
TEST(FaultRoutingDeathTest, OutsideAGuardedRunTheRestoresRunAndTheSignalEndsTheProcess) {
  EXPECT_EXIT(
      {
        RegisterEmergencyRestore(Say, first);
        RegisterEmergencyRestore(Say, unregistered);
        RegisterEmergencyRestore(Say, second);
        UnregisterEmergencyRestore(Say, unregistered);
        raise(SIGSEGV);
      },
      ::testing::KilledBySignal(SIGSEGV), "second restored\nfirst restored\n");
}

// One routing for the whole process: inside a guarded run the fault comes
// back to it and no restore runs; after it, the restores and the signal.
TEST(FaultRoutingDeathTest, TheSameRouteServesBeforeDuringAndAfterAGuardedRun) {
  EXPECT_EXIT(
      {
        RegisterEmergencyRestore(Say, first);
        char back[] = "back with 216\n";
        if (RunGuarded(BadAccess).code == kFaultMemoryAccess) Say(back);
        raise(SIGSEGV);
      },
      ::testing::KilledBySignal(SIGSEGV), "^back with 216\nfirst restored\n$");
}

#endif

struct FaultCase {
  void (*body)();
  std::uint16_t code;
};

// The software unit's steps trap as the hardware's instructions do.
TEST(FaultRouting, TheSoftwareStepsFaultsEndTheRunWithTheTrapsCodes) {
  const FaultCase cases[] = {
      {[] { (void)Ln(0); }, kFaultDivideByZero},
      {[] { (void)Ln(-1); }, kFaultInvalidOperation},
      {[] { (void)Exp(20000); }, kFaultOverflow},
  };
  for (const FaultCase& c : cases) {
    const ExitState ended = RunGuarded(c.body);
    EXPECT_EQ(ended.code, c.code);
    EXPECT_TRUE(ended.hasLocation);
  }
  EXPECT_EQ(RunGuarded([] { (void)Ln(Exp(1)); }).code, 0);
}

}  // namespace
}  // namespace logarix::platform
