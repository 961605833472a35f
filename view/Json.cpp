/*
 * Reads JSON text into a tree of values by recursive descent and writes strings back in quoted
 * form. One position moves forward through the text; each parsing method starts at its value's
 * first character and, on success, leaves the position just past the last. A failure anywhere
 * returns false through all the callers, so the result is a whole document or nothing. Strings
 * come out as UTF-8, with escapes resolved.
 */
#include "view/Json.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace {

// Bounds the recursion, and with it the stack that nested input can use. The outermost value has
// depth 0, so depth 16 is still read and 17 is refused.
constexpr int MaxDepth = 16;

bool IsDigit(char C) { return C >= '0' && C <= '9'; }

class TJsonParser {
 public:
  explicit TJsonParser(std::string_view Text) : FText(Text) {}

  std::optional<TJsonValue> Document() {
    TJsonValue Value;
    if (!ParseValue(Value, 0)) return std::nullopt;
    SkipSpace();
    // Anything but white space after the value, as in "1 2", makes the whole text invalid.
    if (FAt != FText.size()) return std::nullopt;
    return Value;
  }

 private:
  void SkipSpace() {
    while (FAt < FText.size() && (FText[FAt] == ' ' || FText[FAt] == '\t' || FText[FAt] == '\n' || FText[FAt] == '\r'))
      ++FAt;
  }
  bool Take(char C) {
    SkipSpace();
    if (FAt >= FText.size() || FText[FAt] != C) return false;
    ++FAt;
    return true;
  }
  // Skips no white space, unlike Take: the parts of a word or an escape must follow one another
  // directly.
  bool TakeWord(std::string_view Word) {
    if (FText.substr(FAt, Word.size()) != Word) return false;
    FAt += Word.size();
    return true;
  }

  // Value must be freshly constructed: null sets no field and false leaves Bool as it was. The
  // first character alone chooses the kind, and the chosen method checks the rest.
  bool ParseValue(TJsonValue& Value, int Depth) {
    SkipSpace();
    if (FAt >= FText.size() || Depth > MaxDepth) return false;
    using K = TJsonValue::TKind;
    switch (FText[FAt]) {
      case '{':
        Value.Kind = K::Object;
        return ParseObject(Value, Depth);
      case '[':
        Value.Kind = K::Array;
        return ParseArray(Value, Depth);
      case '"':
        Value.Kind = K::String;
        return ParseString(Value.String);
      case 't':
        Value.Kind = K::Bool;
        return Value.Bool = TakeWord("true");
      case 'f':
        Value.Kind = K::Bool;
        return TakeWord("false");
      case 'n':
        return TakeWord("null");
      default:
        Value.Kind = K::Number;
        return ParseNumber(Value.Number);
    }
  }

  // After a comma another member must follow, so a trailing comma fails at the check for a quote.
  // Repeated names are all kept, in the order of the text.
  bool ParseObject(TJsonValue& Value, int Depth) {
    ++FAt;
    if (Take('}')) return true;
    do {
      std::pair<std::string, TJsonValue> Member;
      SkipSpace();
      if (FAt >= FText.size() || FText[FAt] != '"' || !ParseString(Member.first) || !Take(':') ||
          !ParseValue(Member.second, Depth + 1))
        return false;
      Value.Members.push_back(std::move(Member));
    } while (Take(','));
    return Take('}');
  }

  bool ParseArray(TJsonValue& Value, int Depth) {
    ++FAt;
    if (Take(']')) return true;
    do {
      // The item is parsed in place; if it fails, the half-filled tree is dropped with the
      // document.
      if (!ParseValue(Value.Items.emplace_back(), Depth + 1)) return false;
    } while (Take(','));
    return Take(']');
  }

  // -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
  bool ParseNumber(double& Number) {
    // The grammar is checked by hand first because from_chars alone would also take forms such as
    // "inf" or "01". Of "01" only the 0 is consumed here, and the 1 left over makes the caller
    // fail.
    const std::size_t Start = FAt;
    const auto Digits = [this] {
      const std::size_t From = FAt;
      while (FAt < FText.size() && IsDigit(FText[FAt])) ++FAt;
      return FAt > From;
    };
    if (FAt < FText.size() && FText[FAt] == '-') ++FAt;
    if (FAt < FText.size() && FText[FAt] == '0')
      ++FAt;
    else if (!Digits())
      return false;
    // The comma steps over the point before digits are asked for, so "1." is refused.
    if (FAt < FText.size() && FText[FAt] == '.' && (++FAt, !Digits())) return false;
    if (FAt < FText.size() && (FText[FAt] == 'e' || FText[FAt] == 'E')) {
      ++FAt;
      if (FAt < FText.size() && (FText[FAt] == '+' || FText[FAt] == '-')) ++FAt;
      if (!Digits()) return false;
    }
    const auto [End, Error] = std::from_chars(FText.data() + Start, FText.data() + FAt, Number);
    // A number too large for a double, such as 1e999, is refused rather than turned into infinity.
    return Error == std::errc() && End == FText.data() + FAt && std::isfinite(Number);
  }

  bool ParseHex4(std::uint32_t& Code) {
    if (FText.size() - FAt < 4) return false;
    const auto [End, Error] = std::from_chars(FText.data() + FAt, FText.data() + FAt + 4, Code, 16);
    // from_chars stops quietly at the first character that is no hex digit, so the end must be
    // checked to be sure of all four.
    if (Error != std::errc() || End != FText.data() + FAt + 4) return false;
    FAt += 4;
    return true;
  }

  // After a backslash and a 'u': one code point, a surrogate pair joined.
  bool ParseEscapedCodePoint(std::string& Out) {
    std::uint32_t Code = 0;
    if (!ParseHex4(Code)) return false;
    // A low surrogate cannot come first.
    if (Code >= 0xDC00 && Code <= 0xDFFF) return false;
    if (Code >= 0xD800 && Code <= 0xDBFF) {
      std::uint32_t Low = 0;
      if (!TakeWord("\\u") || !ParseHex4(Low) || Low < 0xDC00 || Low > 0xDFFF) return false;
      // Each half carries ten bits: D83D and DE00 give 10000 + F400 + 200 = 1F600, all in hex.
      Code = 0x10000 + ((Code - 0xD800) << 10) + (Low - 0xDC00);
    }
    // The code point is written as UTF-8 in one to four bytes, the first marking the length and
    // the others holding six bits each. E9 in hex becomes C3 A9.
    const auto Byte = [&Out](std::uint32_t B) { Out += static_cast<char>(B); };
    if (Code < 0x80) {
      Byte(Code);
    } else if (Code < 0x800) {
      Byte(0xC0 | Code >> 6);
      Byte(0x80 | (Code & 0x3F));
    } else if (Code < 0x10000) {
      Byte(0xE0 | Code >> 12);
      Byte(0x80 | (Code >> 6 & 0x3F));
      Byte(0x80 | (Code & 0x3F));
    } else {
      Byte(0xF0 | Code >> 18);
      Byte(0x80 | (Code >> 12 & 0x3F));
      Byte(0x80 | (Code >> 6 & 0x3F));
      Byte(0x80 | (Code & 0x3F));
    }
    return true;
  }

  bool ParseString(std::string& Out) {
    ++FAt;  // the opening quote
    while (FAt < FText.size()) {
      const char C = FText[FAt++];
      if (C == '"') return true;
      // Control characters must be escaped in JSON. The cast keeps bytes from 0x80 up, parts of
      // UTF-8 characters, from counting as negative and being refused here.
      if (static_cast<unsigned char>(C) < 0x20) return false;
      if (C != '\\') {
        Out += C;
        continue;
      }
      if (FAt >= FText.size()) return false;
      const char E = FText[FAt++];
      // The two texts correspond by position: the n in the first stands where the line feed stands
      // in the second.
      static constexpr std::string_view Escapes = "\"\\/bfnrt", Meanings = "\"\\/\b\f\n\r\t";
      if (const std::size_t Which = Escapes.find(E); Which != std::string_view::npos)
        Out += Meanings[Which];
      else if (E != 'u' || !ParseEscapedCodePoint(Out))
        return false;
    }
    // The text ended before the closing quote.
    return false;
  }

  std::string_view FText;
  std::size_t FAt = 0;
};

}  // namespace

// The last of several members with the same name wins. The pointer leads into this value and lasts
// only as long as its Members stay unchanged; it is null when the name is missing.
const TJsonValue* TJsonValue::Find(std::string_view Key) const {
  const TJsonValue* Found = nullptr;
  for (const auto& [Name, Value] : Members)
    if (Name == Key) Found = &Value;
  return Found;
}

std::optional<TJsonValue> ParseJson(std::string_view Text) { return TJsonParser(Text).Document(); }

// Text is taken as UTF-8, and its bytes from 0x80 up go out unchanged.
std::string JsonQuoted(std::string_view Text) {
  std::string Out = "\"";
  for (const char C : Text) {
    if (C == '"' || C == '\\') {
      Out += '\\';
      Out += C;
    } else if (static_cast<unsigned char>(C) < 0x20) {
      static constexpr char Hex[] = "0123456789abcdef";
      Out += "\\u00";
      Out += Hex[C >> 4];
      Out += Hex[C & 0xF];
    } else {
      Out += C;
    }
  }
  return Out + '"';
}
