#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "platform/float_traps.h"
#include "platform/program_end.h"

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
void IntegerDivideByZero() {
  intSink = 7 / intZero;
}
void ExtendedStoreOverflow() {
  volatile long double big = 1e4000L;
  sink = static_cast<double>(big * 1.0L);
  RaisePendingFloatFault();
}
void HeldTrapsDoNotFire() {
  FloatTrapsHeld held;
  sink = std::log(zero) + 1.0 / zero + huge * 4.0;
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

}  // namespace
}  // namespace logarix::platform
