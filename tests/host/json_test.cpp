#include "host/json.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace logarix::host {
namespace {

using namespace std::string_literals;

std::string Json(const std::string& text) {
  std::string out;
  AppendJsonString(out, text);
  return out;
}

TEST(JsonString, EscapesQuotesBackslashesAndControlCharacters) {
  EXPECT_EQ(Json(R"(say "5 \ mW")"), R"("say \"5 \\ mW\"")");
  EXPECT_EQ(Json("a\0b\x1F\x7F"s), "\"a\\u0000b\\u001f\x7F\"");  // DEL may stand
  EXPECT_EQ(Json("\x1B[2J\n"), R"("\u001b[2J\u000a")");
  EXPECT_EQ(Json(""), R"("")");
}

// Every piece that cannot be completed to a UTF-8 character becomes one
// U+FFFD (the longest start of a character, else a single byte), so that
// the output is UTF-8 whatever came in.
TEST(JsonString, KeepsUtf8AndReplacesWhatIsNot) {
  const std::string r = "\xEF\xBF\xBD";
  const struct {
    std::string text;
    std::string json;
  } cases[] = {
      {"1.620\xC2\xB0 \xE2\x8F\xA8 \xF0\x9F\xAC\x94",
       "1.620\xC2\xB0 \xE2\x8F\xA8 \xF0\x9F\xAC\x94"},
      {"\xEF\xBF\xBD", r},                           // U+FFFD itself passes
      {"5\xFF", "5" + r},                            // never a UTF-8 byte
      {"\x80x", r + "x"},                            // a continuation alone
      {"\xC3", r},                                   // cut short at the end
      {"\xE2\x82 5", r + " 5"},                      // cut short before a blank
      {"\xF0\x9F\x93", r},                           // three of four bytes: one piece
      {"\xC0\xAF", r + r},                           // overlong: C0 never starts one
      {"\xE0\x80\xAF", r + r + r},                   // overlong three-byte form
      {"\xED\xA0\x80", r + r + r},                   // a surrogate
      {"\xF4\x90\x80\x80", r + r + r + r},           // beyond U+10FFFF
      {"\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},      // U+10FFFF, the last
      {"\xE2\x82\xAC\xE2\x82", "\xE2\x82\xAC" + r},  // a euro, then a cut one
      {"\"\xFF\\", "\\\"" + r + "\\\\"},
  };
  for (const auto& c : cases) EXPECT_EQ(Json(c.text), '"' + c.json + '"') << c.text;
}

// A long text goes out in pieces, each spilled once the output would grow
// past the room given; put together they are the text's JSON, whatever the
// cuts fall among (a character, a piece that is none, an escape).
struct Spilled {
  std::string text;
  std::size_t largest = 0;
};
void Spill(std::string& out, void* spilled) {
  Spilled& s = *static_cast<Spilled*>(spilled);
  s.largest = std::max(s.largest, out.size());
  s.text += out;
  out.clear();
}

TEST(JsonString, ALongTextSpilledInPiecesIsTheSame) {
  std::string text;
  for (int i = 0; i < 500; ++i) text += "12\xC2\xB5\xE2\x82\"\xF0\x9F\xAC\x94\x1B\xFF\x80x";
  for (const std::size_t room : {1, 2, 3, 7, 64, 1000}) {
    Spilled spilled;
    std::string out = "[";
    AppendJsonString(out, text, room, Spill, &spilled);
    EXPECT_EQ(spilled.text + out, "[" + Json(text)) << room;
    // A piece of the text is the room and up to three bytes more, each of
    // which may take six in JSON (\u001b).
    EXPECT_LE(spilled.largest, room + 6 * (room + 3)) << room;
  }
}

}  // namespace
}  // namespace logarix::host
