#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tools/ProgressLine.h"

namespace {

// One step on the line: a text to show, or "" to clear it, or "\n" to finish it.
std::string Written(bool Escapes, const std::vector<std::string>& Steps) {
  std::FILE* Out = std::tmpfile();
  TProgressLine Line(Out, true, Escapes);
  for (const std::string& Step : Steps) {
    if (Step.empty())
      Line.Clear();
    else if (Step == "\n")
      Line.Finish();
    else
      Line.Show(Step);
  }
  std::string Bytes(static_cast<std::size_t>(std::ftell(Out)), '\0');
  std::rewind(Out);
  Bytes.resize(std::fread(Bytes.data(), 1, Bytes.size(), Out));
  std::fclose(Out);
  return Bytes;
}

TEST(ProgressLine, RewritesTheLineInPlaceWithOrWithoutEscapes) {
  struct TCase {
    const char* Name;
    bool Escapes;
    std::vector<std::string> Steps;
    std::string Expected;
  };
  const TCase Cases[] = {
      {"erased by ESC [K", true, {"Waiting 10.0 s", "1.0 s", ""}, "\r\x1b[KWaiting 10.0 s\r\x1b[K1.0 s\r\x1b[K"},
      // Without escapes, spaces cover what a shorter text leaves of the longer one.
      {"a shorter text", false, {"Waiting 10.0 s", "1.0 s"}, "\rWaiting 10.0 s\r1.0 s         \r1.0 s"},
      {"a longer text", false, {"1.0 s", "12.5 s"}, "\r1.0 s\r12.5 s"},
      {"cleared", false, {"1.0 s", ""}, "\r1.0 s\r     \r"},
      // A character of two bytes covers one place on the line.
      {"counted in characters", false, {"\u00B5\u00B5\u00B5", "a"}, "\r\u00B5\u00B5\u00B5\ra  \ra"},
      {"a finished line stays", false, {"Waiting 10.0 s", "\n", "1 s"}, "\rWaiting 10.0 s\n\r1 s"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    EXPECT_EQ(Written(Case.Escapes, Case.Steps), Case.Expected);
  }
}

TEST(ProgressLine, ShowsNothingWhenNotEnabled) {
  std::FILE* Out = std::tmpfile();
  TProgressLine Line(Out, false, false);
  Line.Show("1.0 s");
  Line.Clear();
  Line.Finish();
  EXPECT_EQ(std::ftell(Out), 0);
  std::fclose(Out);
}

}  // namespace
