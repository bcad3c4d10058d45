#pragma once
// Code page 437 and Unicode: the page's bytes shown as text, and characters
// typed as text taken as the code page's bytes.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/machine.h"

namespace logarix::platform {

extern const std::array<char32_t, 256> kCp437ToUnicode;

void AppendUtf8(std::string& out, char32_t c);

// The length of the UTF-8 character that a byte begins; 0 for a byte that
// begins none (ASCII, a continuation, or never in UTF-8).
int Utf8Length(std::uint8_t lead);

// The character that bytes encode when they are exactly one well-formed
// UTF-8 character of two to four bytes; overlong forms and surrogates are
// none.
std::optional<char32_t> DecodeUtf8(std::string_view bytes);

// The code of a character that code page 437 has as text: printable ASCII
// and the codes 80h to FFh. The Greek small mu counts as the micro sign
// E6h, as some keyboards type it. None for the rest: control codes, and
// characters the code page lacks.
std::optional<std::uint8_t> Cp437Code(char32_t c);

// How a text display shows a code whose glyph the program redefined, since
// it cannot load the bitmap: a character chosen from the code, its 16 scan
// lines and the page cell it stands in (-1 for a text shown out of its
// place), or 0 for the code page's own. The layer that makes a display
// chooses the rule; a display given none shows the code page.
using StandInRule = char32_t (*)(std::uint8_t code, const std::uint8_t* bitmap, int cell);

// The character that stands for a code at a page cell on a text display: the
// stand-in of a redefined glyph where the rule gives one, else the code
// page's own.
char32_t ShownCharacter(const VideoState& video, std::uint8_t code, int cell, StandInRule standIns);

}  // namespace logarix::platform
