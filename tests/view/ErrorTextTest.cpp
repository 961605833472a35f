// The error dialog's text.
#include <gtest/gtest.h>

#include "view/ErrorText.h"

namespace {
TEST(ErrorText, AddsAFullStopOnlyAfterACharacterThatSortsAfterIt) {
  const struct {
    const char* Message;
    const char* Expected;
  } Cases[] = {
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
  for (const auto& C : Cases) EXPECT_EQ(ErrorDialogText(C.Message), C.Expected) << C.Message;
}
}  // namespace
