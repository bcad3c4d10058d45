// The PC keyboard for frontends with physical keys: keystrokes as the
// enhanced keyboard's BIOS makes them, the shift state the help viewer
// polls, and the keys of USB usages.
#include <gtest/gtest.h>

#include <vector>

#include "platform/pc_keyboard.h"

namespace logarix::platform {
namespace {

constexpr PcKey kA{0x1E}, kC{0x2E}, kX{0x2D}, kTwo{0x03}, kF1{0x3B}, kF11{0x57}, kTab{0x0F};
constexpr PcKey kEsc{0x01}, kEnter{0x1C}, kBackspace{0x0E}, kSpace{0x39};
constexpr PcKey kGreyUp{0x48, true}, kKeypad8{0x48}, kKeypadEnter{0x1C, true};
constexpr PcKey kKeypad2{0x50}, kKeypad3{0x51}, kKeypad0{0x52}, kGreyInsert{0x52, true};
constexpr PcKey kLeftWindows{0x5B, true};

// The keystroke of key with the given keys held (and let go after).
std::optional<KeyStroke> Stroke(PcKey key, std::vector<PcKey> held = {}, bool numLock = false,
                                bool capsLock = false) {
  PcKeyboard keyboard;
  ResetPcKeyboard(keyboard, capsLock, numLock, false);
  for (PcKey h : held) PressPcKey(keyboard, h);
  return PressPcKey(keyboard, key);
}

TEST(PcKeyboard, KeysGiveTheKeystrokesOfTheEnhancedKeyboardsBios) {
  struct Case {
    PcKey key;
    std::vector<PcKey> held;
    bool numLock, capsLock;
    std::uint8_t character, scan;
  };
  const Case cases[] = {
      {kA, {}, false, false, 'a', 0x1E},
      {kA, {kPcLeftShift}, false, false, 'A', 0x1E},
      {kA, {}, false, true, 'A', 0x1E},
      {kA, {kPcRightShift}, false, true, 'a', 0x1E},
      {kC, {kPcLeftCtrl}, false, false, 0x03, 0x2E},
      {kX, {kPcLeftAlt}, false, false, 0x00, 0x2D},
      {kX, {kPcRightAlt}, false, false, 0x00, 0x2D},
      {kTwo, {kPcRightShift}, false, false, '@', 0x03},
      {kTwo, {kPcRightCtrl}, false, false, 0x00, 0x03},
      {kF1, {}, false, false, 0x00, 0x3B},
      {kF1, {kPcLeftShift}, false, false, 0x00, 0x54},
      {kF11, {}, false, false, 0x00, 0x85},
      {kF11, {kPcLeftAlt}, false, false, 0x00, 0x8B},
      {kGreyUp, {}, false, false, 0xE0, 0x48},
      {kGreyUp, {kPcLeftCtrl}, false, false, 0xE0, 0x8D},
      {kGreyUp, {kPcLeftAlt}, false, false, 0x00, 0x98},
      {kKeypad8, {}, false, false, 0x00, 0x48},
      {kKeypad8, {}, true, false, '8', 0x48},
      {kKeypad8, {kPcLeftShift}, true, false, 0x00, 0x48},
      {kKeypadEnter, {}, false, false, 0x0D, 0xE0},
      {kEsc, {}, false, false, 0x1B, 0x01},
      {kEnter, {}, false, false, 0x0D, 0x1C},
      {kBackspace, {}, false, false, 0x08, 0x0E},
      {kTab, {kPcLeftShift}, false, false, 0x00, 0x0F},
      {kSpace, {kPcLeftCtrl}, false, false, ' ', 0x39},
  };
  for (const Case& c : cases) {
    const std::optional<KeyStroke> stroke = Stroke(c.key, c.held, c.numLock, c.capsLock);
    ASSERT_TRUE(stroke.has_value()) << int{c.key.scan};
    EXPECT_EQ(stroke->character, c.character) << int{c.key.scan};
    EXPECT_EQ(stroke->scanCode, c.scan) << int{c.key.scan};
  }
  // Shift, lock and Windows keys give none, nor Ctrl with a digit but 2 and 6.
  for (PcKey key : {kPcLeftShift, kPcRightCtrl, kPcCapsLock, kLeftWindows})
    EXPECT_FALSE(Stroke(key).has_value()) << int{key.scan};
  EXPECT_FALSE(Stroke(PcKey{0x02}, {kPcLeftCtrl}).has_value());
}

TEST(PcKeyboard, ShiftKeysShowInTheShiftStateAsTheBiosKeepsIt) {
  struct Case {
    PcKey key;
    std::uint8_t flags, extendedFlags;
  };
  const Case cases[] = {
      {kPcRightShift, 0x01, 0x00}, {kPcLeftShift, 0x02, 0x00}, {kPcLeftCtrl, 0x04, 0x01},
      {kPcRightCtrl, 0x04, 0x04},  {kPcLeftAlt, 0x08, 0x02},   {kPcRightAlt, 0x08, 0x08},
      {kPcScrollLock, 0x10, 0x10}, {kPcNumLock, 0x20, 0x20},   {kPcCapsLock, 0x40, 0x40},
      {kPcSysRq, 0x00, 0x80},
  };
  for (const Case& c : cases) {
    PcKeyboard keyboard;
    PressPcKey(keyboard, c.key);
    const ShiftState down = TakeShiftState(keyboard);
    EXPECT_EQ(down.flags, c.flags) << int{c.key.scan};
    EXPECT_EQ(down.extendedFlags, c.extendedFlags) << int{c.key.scan};
    ReleasePcKey(keyboard, c.key);
    const ShiftState up = TakeShiftState(keyboard);
    EXPECT_EQ(up.flags, c.flags & 0x70) << int{c.key.scan};  // a lock stays on
    EXPECT_EQ(up.extendedFlags, 0) << int{c.key.scan};
  }
}

TEST(PcKeyboard, LocksFlipOncePerPressAndInsertWithTheInsertKey) {
  PcKeyboard keyboard;
  PressPcKey(keyboard, kPcCapsLock);
  PressPcKey(keyboard, kPcCapsLock, true);
  ReleasePcKey(keyboard, kPcCapsLock);
  EXPECT_EQ(keyboard.held.flags, 0x40);
  PressPcKey(keyboard, kPcCapsLock);
  EXPECT_EQ(keyboard.held.flags, 0x00);

  PressPcKey(keyboard, kGreyInsert);
  PressPcKey(keyboard, kGreyInsert, true);
  EXPECT_EQ(keyboard.held.flags, 0x80);
  ResetPcKeyboard(keyboard, false, true, false);
  EXPECT_EQ(PressPcKey(keyboard, kKeypad0)->character, '0');
  EXPECT_EQ(keyboard.held.flags, 0x20);
}

TEST(PcKeyboard, APressSeenByNoPollIsReportedOnceAndForgottenByAKeystroke) {
  PcKeyboard keyboard;
  PressPcKey(keyboard, kPcRightShift);
  ReleasePcKey(keyboard, kPcRightShift);
  EXPECT_EQ(TakeShiftState(keyboard).flags, 0x01);
  EXPECT_EQ(TakeShiftState(keyboard).flags, 0x00);

  PressPcKey(keyboard, kLeftWindows);
  ReleasePcKey(keyboard, kLeftWindows);
  EXPECT_EQ(keyboard.held.lastScanByte, 0xDB);  // the break code on the data port
  EXPECT_EQ(TakeShiftState(keyboard).lastScanByte, 0x5B);
  EXPECT_EQ(TakeShiftState(keyboard).lastScanByte, 0xDB);

  PressPcKey(keyboard, kPcRightCtrl);
  ReleasePcKey(keyboard, kPcRightCtrl);
  ForgetPresses(keyboard);
  EXPECT_EQ(TakeShiftState(keyboard).extendedFlags, 0x00);
}

TEST(PcKeyboard, AltWithKeypadDigitsTypesTheCharacterOfTheirCode) {
  PcKeyboard keyboard;
  PressPcKey(keyboard, kPcLeftAlt);
  for (PcKey digit : {kKeypad2, kKeypad3, kKeypad0}) {
    EXPECT_FALSE(PressPcKey(keyboard, digit).has_value());
    ReleasePcKey(keyboard, digit);
  }
  const std::optional<KeyStroke> mu = ReleasePcKey(keyboard, kPcLeftAlt);
  ASSERT_TRUE(mu.has_value());
  EXPECT_EQ(mu->character, 0xE6);
  EXPECT_EQ(mu->scanCode, 0x00);
  PressPcKey(keyboard, kPcLeftAlt);
  EXPECT_FALSE(ReleasePcKey(keyboard, kPcLeftAlt).has_value());
}

TEST(PcKeyboard, TextComesFromTheHostOnlyForPrintableKeystrokes) {
  PcKeyboard keyboard;
  EXPECT_TRUE(TypesText(keyboard, kA));
  EXPECT_TRUE(TypesText(keyboard, kSpace));
  EXPECT_FALSE(TypesText(keyboard, kKeypad8));
  EXPECT_FALSE(TypesText(keyboard, kF1));
  EXPECT_FALSE(TypesText(keyboard, kEnter));
  EXPECT_FALSE(TypesText(keyboard, kPcRightShift));
  PressPcKey(keyboard, kPcNumLock);
  EXPECT_TRUE(TypesText(keyboard, kKeypad8));
  PressPcKey(keyboard, kPcLeftCtrl);
  EXPECT_FALSE(TypesText(keyboard, kA));
}

TEST(PcKeyboard, UsbUsagesNameThePcKeys) {
  struct Case {
    unsigned usage;
    PcKey key;
  };
  const Case cases[] = {
      {0x04, {0x1E}},       {0x1B, {0x2D}},       {0x1D, {0x2C}},       {0x1E, {0x02}},
      {0x27, {0x0B}},       {0x28, {0x1C}},       {0x29, {0x01}},       {0x3A, {0x3B}},
      {0x43, {0x44}},       {0x44, {0x57}},       {0x45, {0x58}},       {0x52, {0x48, true}},
      {0x60, {0x48}},       {0x58, {0x1C, true}}, {0x4C, {0x53, true}}, {0x63, {0x53}},
      {0xE1, {0x2A}},       {0xE5, {0x36}},       {0xE0, {0x1D}},       {0xE4, {0x1D, true}},
      {0xE6, {0x38, true}}, {0xE3, {0x5B, true}}, {0xE7, {0x5C, true}}, {0x65, {0x5D, true}},
      {0x39, {0x3A}},       {0x53, {0x45}},       {0x47, {0x46}},       {0x64, {0x56}},
  };
  for (const Case& c : cases) {
    const std::optional<PcKey> key = PcKeyOfUsage(c.usage);
    ASSERT_TRUE(key.has_value()) << c.usage;
    EXPECT_EQ(key->scan, c.key.scan) << c.usage;
    EXPECT_EQ(key->extended, c.key.extended) << c.usage;
  }
  EXPECT_FALSE(PcKeyOfUsage(0x00).has_value());
  EXPECT_FALSE(PcKeyOfUsage(0x68).has_value());  // F13: no such key on the PC
}

}  // namespace
}  // namespace logarix::platform
