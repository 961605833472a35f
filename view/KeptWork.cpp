/*
 * Writes kept work as JSON text and reads it back, refusing a text as a whole rather than
 * restoring part of it. ParseKeptWork checks the format name and version first, then hands the
 * members to helpers that return false for a value of the wrong kind; they fill one local
 * TKeptFile, which is returned only if all of them succeed. A missing log is refused, while
 * missing markers, cursors or range just stay empty. Writer and reader spell the member names
 * separately, so a change to one needs the same change in the other.
 */
#include "view/KeptWork.h"

#include <charconv>

#include "view/Json.h"
#include "logread/SummaryJson.h"

namespace {

// Name and version must both match on reading, so changing either makes the files written before
// unreadable.
constexpr char FormatName[] = "vantrel burst view work";
constexpr int FormatVersion = 1;
constexpr int HashDigits = 16;

using TKind = TJsonValue::TKind;

// Takes exactly 16 digits, the width KeptHashText writes, so the value always fits 64 bits.
// from_chars stops at the first character that is no hexadecimal digit, hence the test of End: a
// text starting "12g" would otherwise pass as 0x12.
std::optional<std::uint64_t> HashOf(const TJsonValue* Value) {
  if (!Value || !Value->Is(TKind::String) || Value->String.size() != HashDigits) return std::nullopt;
  std::uint64_t Hash = 0;
  const std::string& Text = Value->String;
  const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Hash, 16);
  if (Error != std::errc() || End != Text.data() + Text.size()) return std::nullopt;
  return Hash;
}

std::string OrNull(const std::optional<double>& Value) { return Value ? JsonNumber(*Value) : "null"; }

// A number or null; false for anything else.
bool ReadOptional(const TJsonValue* Value, std::optional<double>& Out) {
  if (!Value || Value->Is(TKind::Null)) return true;
  if (!Value->Is(TKind::Number)) return false;
  Out = Value->Number;
  return true;
}

// The size must be a whole number: 1.5 turns into 1 on its way through uint64 and no longer
// compares equal.
bool ReadLog(const TJsonValue* Log, TKeptLog& Out) {
  if (!Log || !Log->Is(TKind::Object)) return false;
  const TJsonValue* Name = Log->Find("name");
  const TJsonValue* Size = Log->Find("size");
  const std::optional<std::uint64_t> Hash = HashOf(Log->Find("hash"));
  // Sizes up to 2^53 are exact in a double, far beyond any log.
  if (!Name || !Name->Is(TKind::String) || !Size || !Size->Is(TKind::Number) || Size->Number < 0 ||
      Size->Number != static_cast<double>(static_cast<std::uint64_t>(Size->Number)) || !Hash)
    return false;
  Out = {Name->String, static_cast<std::uint64_t>(Size->Number), *Hash};
  return true;
}

bool ReadMarkers(const TJsonValue* Markers, std::vector<TMarker>& Out) {
  if (!Markers) return true;
  if (!Markers->Is(TKind::Array)) return false;
  for (const TJsonValue& M : Markers->Items) {
    const TJsonValue* Name = M.Is(TKind::Object) ? M.Find("name") : nullptr;
    const TJsonValue* Time = M.Is(TKind::Object) ? M.Find("time_us") : nullptr;
    if (!Name || !Name->Is(TKind::String) || !Time || !Time->Is(TKind::Number)) return false;
    Out.push_back({Name->String, Time->Number});
  }
  return true;
}

// Begin must lie strictly below end, so [5, 5] is refused as [7, 5] is; null or no member leaves
// the range unset.
bool ReadRange(const TJsonValue* Range, std::optional<std::pair<double, double>>& Out) {
  if (!Range || Range->Is(TKind::Null)) return true;
  if (!Range->Is(TKind::Array) || Range->Items.size() != 2 || !Range->Items[0].Is(TKind::Number) ||
      !Range->Items[1].Is(TKind::Number) || !(Range->Items[0].Number < Range->Items[1].Number))
    return false;
  Out = {Range->Items[0].Number, Range->Items[1].Number};
  return true;
}

}  // namespace

// Takes four bits at a time from the top: I = 0 shifts by 60, I = 15 by 0. Leading zeros stay, so
// 0x2A becomes fourteen zeros and "2a", and HashOf finds the length it demands.
std::string KeptHashText(std::uint64_t Hash) {
  std::string Text(HashDigits, '0');
  for (int I = 0; I < HashDigits; ++I) Text[I] = "0123456789abcdef"[(Hash >> (60 - 4 * I)) & 0xF];
  return Text;
}

std::string KeptWorkJson(const TKeptFile& File) {
  const TKeptWork& W = File.Work;
  std::string Out = "{\n  \"format\": ";
  Out.append(JsonQuoted(FormatName)).append(",\n  \"version\": ").append(std::to_string(FormatVersion));
  Out.append(",\n  \"log\": {\"name\": ").append(JsonQuoted(File.Log.Name));
  Out.append(", \"size\": ").append(std::to_string(File.Log.Size));
  Out.append(", \"hash\": \"").append(KeptHashText(File.Log.Hash)).append("\"},\n  \"range_us\": ");
  if (W.RangeUs)
    Out.append("[").append(JsonNumber(W.RangeUs->first)).append(", ").append(JsonNumber(W.RangeUs->second)).append("]");
  else
    Out.append("null");
  Out.append(",\n  \"cursors_us\": {\"a\": ").append(OrNull(W.CursorA)).append(", \"b\": ").append(OrNull(W.CursorB));
  Out.append("},\n  \"markers\": [");
  for (std::size_t I = 0; I < W.Markers.size(); ++I)
    Out.append(I > 0 ? ",\n    " : "\n    ")
        .append("{\"name\": ")
        .append(JsonQuoted(W.Markers[I].Name))
        .append(", \"time_us\": ")
        .append(JsonNumber(W.Markers[I].TimeUs))
        .append("}");
  // Without markers the bracket closes on the same line, giving "[]".
  return Out.append(W.Markers.empty() ? "]\n}\n" : "\n  ]\n}\n");
}

std::optional<TKeptFile> ParseKeptWork(const std::string& Text) {
  const std::optional<TJsonValue> Root = ParseJson(Text);
  if (!Root || !Root->Is(TKind::Object)) return std::nullopt;
  const TJsonValue* Format = Root->Find("format");
  const TJsonValue* Version = Root->Find("version");
  if (!Format || !Format->Is(TKind::String) || Format->String != FormatName || !Version ||
      !Version->Is(TKind::Number) || Version->Number != FormatVersion)
    return std::nullopt;
  TKeptFile File;
  const TJsonValue* Cursors = Root->Find("cursors_us");
  if (!ReadLog(Root->Find("log"), File.Log) || !ReadRange(Root->Find("range_us"), File.Work.RangeUs) ||
      !ReadMarkers(Root->Find("markers"), File.Work.Markers) ||
      (Cursors && !Cursors->Is(TKind::Null) && !Cursors->Is(TKind::Object)))
    return std::nullopt;
  if (Cursors && Cursors->Is(TKind::Object) &&
      (!ReadOptional(Cursors->Find("a"), File.Work.CursorA) || !ReadOptional(Cursors->Find("b"), File.Work.CursorB)))
    return std::nullopt;
  return File;
}
