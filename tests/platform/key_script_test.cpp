#include <gtest/gtest.h>

#include "platform/key_script.h"
#include "platform/keys.h"

namespace logarix::platform {
namespace {

TEST(KeyScript, PrintablesCarryTheirUsLayoutScanCodes) {
  const ParsedScript parsed = ParseKeyScript("3aB ,.-e");
  ASSERT_EQ(parsed.error, "");
  const std::pair<char, std::uint8_t> expected[] = {{'3', 0x04}, {'a', 0x1E}, {'B', 0x30},
                                                    {' ', 0x39}, {',', 0x33}, {'.', 0x34},
                                                    {'-', 0x0C}, {'e', 0x12}};
  ASSERT_EQ(parsed.events.size(), std::size(expected));
  for (std::size_t i = 0; i < parsed.events.size(); ++i) {
    EXPECT_EQ(parsed.events[i].key.character, expected[i].first);
    EXPECT_EQ(parsed.events[i].key.scanCode, expected[i].second) << expected[i].first;
    EXPECT_TRUE(parsed.events[i].keystroke);
  }
}

TEST(KeyScript, NamedKeysGiveTheBiosPairs) {
  const ParsedScript parsed =
      ParseKeyScript("<F1><F10><F11><F12><Up><KpUp><Enter><Esc><Alt-X><Ctrl-C><Del><<");
  ASSERT_EQ(parsed.error, "");
  const KeyStroke expected[] = {{0x00, 0x3B}, {0x00, 0x44}, {0x00, 0x85}, {0x00, 0x86},
                                {0xE0, 0x48}, {0x00, 0x48}, {0x0D, 0x1C}, {0x1B, 0x01},
                                {0x00, 0x2D}, {0x03, 0x2E}, {0xE0, 0x53}, {'<', 0x33}};
  ASSERT_EQ(parsed.events.size(), std::size(expected));
  for (std::size_t i = 0; i < parsed.events.size(); ++i) {
    EXPECT_EQ(parsed.events[i].key.character, expected[i].character) << i;
    EXPECT_EQ(parsed.events[i].key.scanCode, expected[i].scanCode) << i;
  }
}

// As a keyboard of its country types them: µ (also as a Greek mu), é, °.
TEST(KeyScript, CharactersBeyondAsciiAreTheirCodePageCodes) {
  const ParsedScript parsed = ParseKeyScript("\xC2\xB5\xCE\xBC\xC3\xA9\xC2\xB0W");
  ASSERT_EQ(parsed.error, "");
  const KeyStroke expected[] = {{0xE6, 0}, {0xE6, 0}, {0x82, 0}, {0xF8, 0}, {'W', 0x11}};
  ASSERT_EQ(parsed.events.size(), std::size(expected));
  for (std::size_t i = 0; i < parsed.events.size(); ++i) {
    EXPECT_EQ(parsed.events[i].key.character, expected[i].character) << i;
    EXPECT_EQ(parsed.events[i].key.scanCode, expected[i].scanCode) << i;
  }
}

TEST(KeyScript, ShiftAndLockKeysGiveNoKeystroke) {
  const ParsedScript parsed = ParseKeyScript("<RShift><CapsLock><LShift><Menu>");
  ASSERT_EQ(parsed.error, "");
  ASSERT_EQ(parsed.events.size(), 4u);
  for (const ScriptEvent& e : parsed.events) EXPECT_FALSE(e.keystroke);
  EXPECT_EQ(parsed.events[0].held.flags, kShiftRightShift);
  EXPECT_EQ(parsed.events[1].held.extendedFlags, kExtCapsLock);
  EXPECT_EQ(parsed.events[2].held.extendedFlags, 0);
  EXPECT_EQ(parsed.events[3].held.lastScanByte, kScanMenu);
}

TEST(KeyScript, BadScriptsAreRefusedWithTheReason) {
  EXPECT_NE(ParseKeyScript("<Enter").error.find("unclosed"), std::string::npos);
  EXPECT_NE(ParseKeyScript("<Bogus>").error.find("<Bogus>"), std::string::npos);
  EXPECT_NE(ParseKeyScript("a\tb").error.find("position 2"), std::string::npos);
  EXPECT_NE(ParseKeyScript("\xE2\x82\xAC").error.find("position 1"), std::string::npos);  // €
  EXPECT_NE(ParseKeyScript("a\xB5").error.find("position 2"), std::string::npos);  // not UTF-8
  EXPECT_NE(ParseKeyScript("\xC2").error, "");
  EXPECT_EQ(ParseKeyScript("<enter><alt-x>").error, "");
  // A name is shown escaped: it reaches the terminal in the message.
  EXPECT_EQ(ParseKeyScript("a<\x1B[2J>").error, "unknown key name '<\\x1B[2J>'");
}

}  // namespace
}  // namespace logarix::platform
