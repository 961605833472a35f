// The error dialog's text.
#include <gtest/gtest.h>

#include <utility>

#include "view/ErrorText.h"

namespace {
// The last character alone decides: "-" (0x2D) sorts before "." (0x2E) and "/" (0x2F) after it. An
// empty message stays empty.
TEST(ErrorText, AddsAFullStopOnlyAfterACharacterThatSortsAfterIt) {
  const std::pair<const char*, const char*> Cases[] = {
      {"Floating point overflow", "Floating point overflow."},
      {"Cannot create file Log 20261214_061500.csv", "Cannot create file Log 20261214_061500.csv."},
      {"Done.", "Done."},
      {"Why?", "Why?."},   // "?" sorts after "."
      {"Stop!", "Stop!"},  // "!" sorts before it
      {"a-", "a-"},
      {"a/", "a/."},
      {"", ""},
      {"Gr\u00FC\u00DF", "Gr\u00FC\u00DF."},
  };
  // In UTF-8 the last case ends in byte 0x9F, negative as a signed char, so a signed comparison
  // would lose its full stop.
  for (const auto& [Message, Expected] : Cases) EXPECT_EQ(ErrorDialogText(Message), Expected) << Message;
}
}  // namespace
