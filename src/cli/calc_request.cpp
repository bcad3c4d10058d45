#include "cli/calc_request.h"

#include <cstdint>

#include "conversions/form.h"
#include "conversions/form_state.h"
#include "host/quoted.h"
#include "platform/cp437.h"

namespace logarix::cli {
namespace {

// Columns 35..56, where typing advances.
constexpr int kTypingCells = conversions::kLastTypingColumn - conversions::kValueColumn + 1;

// A key is at most two bytes (µ): a longer text cannot fit the field.
constexpr std::size_t kLongestKeyed = 2 * kTypingCells;

// Fields 1 to 3 stand on form rows 2 to 4, hence the one added.
bool IsResultOnly(int conversion, int field) {
  return field + 1 > conversions::LastEditableRowOf(conversion);
}

// The form's keys stand for single bytes: ASCII is its own key, and µ in
// UTF-8, the micro sign or a Greek mu, is the key u. Other characters keep
// their bytes, which the form refuses. A byte that is no UTF-8 is kept as
// well but must never be typed: E6h alone is the code page's µ. Returns
// where the first such byte is among the keys, npos when there is none.
std::size_t KeysOf(std::string_view text, std::string& keys) {
  constexpr std::string_view kMicroSign = "\xC2\xB5", kGreekSmallMu = "\xCE\xBC";
  // Most texts are ASCII, and are their own keys.
  bool ascii = true;
  for (char c : text) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii) {
    keys.assign(text);
    return std::string_view::npos;
  }
  keys.clear();
  std::size_t notUtf8 = std::string_view::npos;
  for (std::size_t i = 0; i < text.size();) {
    const std::string_view rest = text.substr(i);
    const auto lead = static_cast<std::uint8_t>(rest[0]);
    std::size_t length = 1;
    if (rest.starts_with(kMicroSign) || rest.starts_with(kGreekSmallMu)) {
      keys += 'u';
      i += kMicroSign.size();
      continue;
    }
    if (lead >= 0x80) {
      length = static_cast<std::size_t>(platform::Utf8Length(lead));
      if (length == 0 || !platform::DecodeUtf8(rest.substr(0, length))) {
        if (notUtf8 == std::string_view::npos) notUtf8 = keys.size();
        length = 1;
      }
    }
    keys.append(rest.substr(0, length));
    i += length;
  }
  return notUtf8;
}

std::string NotUtf8(char byte) {
  return "the byte " + host::Quoted(std::string_view(&byte, 1)) + " is not UTF-8";
}

void Judge(const CalcRequest& request, CalcEntry& entry, std::size_t notUtf8) {
  const int conversion = request.conversion;
  if (entry.field < 1 || entry.field > 3) {
    entry.refusal = "there is no field " + std::to_string(entry.field) + " (fields are 1, 2 and 3)";
  } else if (IsResultOnly(conversion, entry.field)) {
    entry.refusal = "field 3 is a result and cannot be typed into";
  } else if (entry.given.size() > kLongestKeyed ||
             entry.keys.size() > static_cast<std::size_t>(kTypingCells)) {
    entry.refusal =
        "the text is longer than the field's " + std::to_string(kTypingCells) + " typing cells";
  } else if (notUtf8 != std::string_view::npos) {
    entry.refusal = NotUtf8(entry.keys[notUtf8]);
  } else {
    for (char c : entry.keys) {
      if (!conversions::FormAccepts(c, conversion, entry.field + 1)) {
        entry.refusal = "the form does not take the character " +
                        host::Quoted(std::string_view(&c, 1)) + " in this field";
        break;
      }
    }
  }
}

void AddEntry(std::string_view word, std::string_view text, CalcRequest& request) {
  const std::size_t eq = word.find('=');
  CalcEntry& entry = request.entries.emplace_back();
  const std::string_view number = word.substr(0, eq);
  if (number.size() == 1 && number[0] >= '0' && number[0] <= '9') {
    entry.field = number[0] - '0';
  } else {
    entry.field = -1;
  }
  entry.given = text;
  const std::size_t notUtf8 =
      text.size() <= kLongestKeyed ? KeysOf(text, entry.keys) : std::string_view::npos;
  if (number.empty()) {
    entry.refusal = "the field number before '=' is missing (fields are 1, 2 and 3)";
  } else if (entry.field < 0) {
    entry.refusal = host::Quoted(number) + " is not a field number (fields are 1, 2 and 3)";
  } else if (request.conversion != 0) {
    Judge(request, entry, notUtf8);
  }
}

// Tabs and carriage returns are blanks between words; no other control
// character belongs in a request.
bool IsControlCharacter(char c) {
  // Unsigned, or the bytes of UTF-8 text could count as negative and so as below 20h.
  const auto code = static_cast<unsigned char>(c);
  return (code < 0x20 && c != '\t' && c != '\r') || code == 0x7F;
}

// Empty again, keeping the storage for the next line.
void Clear(CalcRequest& request) {
  request.conversion = 0;
  request.conversionText = {};
  request.entries.clear();
  request.error.clear();
}

// The text is kept only to be named: a known conversion is its number.
void SetConversion(std::string_view text, CalcRequest& request) {
  request.conversion = ConversionNumber(text);
  if (request.conversion == 0) request.conversionText = text;
}

}  // namespace

std::string_view EntryText(const CalcEntry& entry) {
  return entry.given.size() > kLongestKeyed ? entry.given : std::string_view(entry.keys);
}

int ConversionNumber(std::string_view text) {
  if (text.size() == 1) {
    const char c = text[0];
    if (c >= '1' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'C') return c - 'A' + 10;
    if (c >= 'a' && c <= 'c') return c - 'a' + 10;
  }
  if (text == "10") return 10;
  if (text == "11") return 11;
  if (text == "12") return 12;
  return 0;
}

bool CommasGroupThousands(std::string_view text) {
  if (text.find(',') == std::string_view::npos) return true;  // most texts
  bool pastTheInteger = false;                                // a point or an exponent has come
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.' || c == 'E' || c == 'e') pastTheInteger = true;
    if (c != ',') continue;
    if (pastTheInteger) return false;
    std::size_t digits = 0;
    while (i + 1 + digits < text.size() && text[i + 1 + digits] >= '0' &&
           text[i + 1 + digits] <= '9')
      ++digits;
    if (digits != 3) return false;
  }
  return true;
}

void ReadCalcWords(const std::vector<std::string_view>& words, CalcRequest& request) {
  Clear(request);
  if (words.empty()) {
    request.error = "--calc needs a conversion number";
    return;
  }
  SetConversion(words[0], request);
  for (std::size_t i = 1; i < words.size(); ++i) {
    const std::string_view word = words[i];
    const std::size_t eq = word.find('=');
    if (eq == std::string_view::npos) {
      request.error = host::Quoted(word) + " is not FIELD=TEXT";
      return;
    }
    AddEntry(word, word.substr(eq + 1), request);
  }
}

bool ReadCalcLine(std::string_view line, CalcRequest& request) {
  Clear(request);
  for (std::size_t at = 0; at < line.size(); ++at) {
    if (IsControlCharacter(line[at])) {
      request.error = "control character " + host::Quoted(line.substr(at, 1)) + " at column " +
                      std::to_string(at + 1);
      return true;
    }
  }
  std::size_t i = 0;
  auto skipBlanks = [&] {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
  };
  skipBlanks();
  if (i == line.size() || line[i] == '#') return false;
  const std::size_t start = i;
  while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
  SetConversion(line.substr(start, i - start), request);
  for (skipBlanks(); i < line.size(); skipBlanks()) {
    const std::size_t wordStart = i;
    while (i < line.size() && line[i] != '=' && line[i] != ' ' && line[i] != '\t') ++i;
    if (i == line.size() || line[i] != '=') {
      request.error = host::Quoted(line.substr(wordStart, i - wordStart)) + " is not FIELD=TEXT";
      return true;
    }
    const std::string_view word = line.substr(wordStart, i - wordStart + 1);
    ++i;
    std::string_view text;
    if (i < line.size() && (line[i] == '\'' || line[i] == '"')) {
      const char quote = line[i];
      const std::size_t close = line.find(quote, i + 1);
      if (close == std::string_view::npos) {
        request.error = "unclosed quote after " + host::Quoted(word);
        return true;
      }
      text = line.substr(i + 1, close - i - 1);
      i = close + 1;
    } else {
      const std::size_t textStart = i;
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
      text = line.substr(textStart, i - textStart);
    }
    AddEntry(word, text, request);
  }
  return true;
}

}  // namespace logarix::cli
