// JSON read into plain values and strings quoted for it, free of widgets: enough for
// the small files the view writes and reads back.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct TJsonValue {
  enum class TKind { Null, Bool, Number, String, Array, Object };

  TKind Kind = TKind::Null;
  bool Bool = false;
  double Number = 0;
  std::string String;  // UTF-8
  std::vector<TJsonValue> Items;
  std::vector<std::pair<std::string, TJsonValue>> Members;  // in the text's order

  bool Is(TKind K) const { return Kind == K; }
  // The last member named Key; null when there is none or this is no object.
  const TJsonValue* Find(std::string_view Key) const;
};

// One value and nothing but white space around it, as RFC 8259 has it; none for
// anything else, for nesting deeper than a file of ours needs, and for a number
// beyond a double's range.
std::optional<TJsonValue> ParseJson(std::string_view Text);

// Text in quotes, with what JSON wants escaped.
std::string JsonQuoted(std::string_view Text);
