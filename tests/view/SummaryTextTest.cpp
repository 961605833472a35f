/*
 * Compares the lines of text written for a log's summary, and for a burst that has ended, with
 * whole expected lists, so a missing, extra or misplaced line fails. The first test varies one set
 * of figures to bring single lines in or out, and also checks the elapsed time and the grouping of
 * digits. The second takes the summary's lines as given and checks only what is put before them.
 */
#include <gtest/gtest.h>

#include "view/SummaryText.h"
#include "view/TimeText.h"

namespace {
TEST(SummaryText, SaysWhatTheBurstAmountsTo) {
  TLogSummary Gapped;
  Gapped.Records = 2000001;
  Gapped.FirstUs = 0;
  Gapped.LastUs = 2000250;
  Gapped.Gaps = 3;
  Gapped.LargestGapUs = 200;
  Gapped.Simultaneous = 12;
  // Copies keep the other figures, so the expected lists differ only through the fields set here:
  // no gaps turns that line into "none", while steps back add a line that is otherwise left out.
  TLogSummary Contiguous = Gapped;
  Contiguous.LastUs = 2000000;
  Contiguous.Gaps = 0;
  Contiguous.LargestGapUs = 0;
  TLogSummary SteppedBack = Gapped;
  SteppedBack.StepsBack = 2;
  SteppedBack.LargestStepBackUs = 50000;
  const struct {
    TLogSummary Summary;
    std::vector<std::string> Lines;
  } Cases[] = {
      {Gapped,
       {"Records: 2,000,001", "Time covered: 0 s to 2.00025 s", "Timestamp gaps: 3, the largest 200 \u00B5s",
        "Simultaneous A/B changes: 12", "File: Log 20261214_101500.csv, 114 MB"}},
      {SteppedBack,
       {"Records: 2,000,001", "Time covered: 0 s to 2.00025 s", "Timestamp gaps: 3, the largest 200 \u00B5s",
        "Time steps back: 2, the largest 50 ms", "Simultaneous A/B changes: 12",
        "File: Log 20261214_101500.csv, 114 MB"}},
      {Contiguous,
       {"Records: 2,000,001", "Time covered: 0 s to 2 s", "Timestamp gaps: none", "Simultaneous A/B changes: 12",
        "File: Log 20261214_101500.csv, 114 MB"}},
      {TLogSummary{}, {HeaderOnlyText, "File: Log 20261214_101500.csv, 114 MB"}},
  };
  for (const auto& C : Cases) EXPECT_EQ(SummaryLines(C.Summary, "Log 20261214_101500.csv", 114000057), C.Lines);
  // Six significant digits: 1234567 µs is rounded to 1.23457 s.
  EXPECT_EQ(ElapsedText(1234567, 4000000), "1.23457 s of 4 s");
  // Covers both sides of the first comma, zeros that must stay within a group, and the largest
  // 64-bit count.
  const std::pair<std::uint64_t, const char*> Counts[] = {{0, "0"},
                                                          {999, "999"},
                                                          {1000, "1,000"},
                                                          {100001, "100,001"},
                                                          {18446744073709551615u, "18,446,744,073,709,551,615"}};
  for (const auto& [Count, Text] : Counts) EXPECT_EQ(CountText(Count), Text);
}

// What stopped the burst comes first, then that it stopped short, then that it
// found no trigger; the user's stop says nothing.
TEST(SummaryText, AnEndedBurstSaysHowItEndedBeforeItsSummary) {
  TLogSummary Logged;
  Logged.Records = 1500;
  Logged.LastUs = 1234000;
  // Built with SummaryLines itself, so a change to the summary's wording does not break this test.
  const std::vector<std::string> Summary = SummaryLines(Logged, "b.csv", 100);
  const std::vector<std::string> Empty = SummaryLines(TLogSummary{}, "b.csv", 100);
  // First is taken by value, so the summary's lines are appended to a copy.
  const auto With = [](std::vector<std::string> First, const std::vector<std::string>& Rest) {
    First.insert(First.end(), Rest.begin(), Rest.end());
    return First;
  };
  // End holds the reason's text, whether the burst was cut short, and its intended duration in µs;
  // an empty reason adds no line. With LastUs at 1234000 of 4000000, the cut reads "1.234 s of 4
  // s". A log without records gets NoTriggerText, after the reason if there is one.
  const struct {
    TLogSummary Summary;
    TBurstEnd End;
    std::vector<std::string> Lines;
  } Cases[] = {
      {Logged, {"", false, 4000000}, Summary},
      {Logged,
       {"The device was unplugged.", true, 4000000},
       With({"The device was unplugged.", "Cut short at 1.234 s of 4 s."}, Summary)},
      {Logged, {"", true, 4000000}, With({"Cut short at 1.234 s of 4 s."}, Summary)},
      {TLogSummary{}, {"", false, 4000000}, With({NoTriggerText}, Empty)},
      {TLogSummary{},
       {"The log could not be written.", false, 4000000},
       With({"The log could not be written.", NoTriggerText}, Empty)},
  };
  for (const auto& C : Cases) EXPECT_EQ(EndedBurstLines(C.Summary, "b.csv", 100, C.End), C.Lines);
}
}  // namespace
