#include <gtest/gtest.h>

#include "view/StatusText.h"

namespace {
TEST(StatusText, WaitingShowsOnlyTheLiveTimestamp) {
  const TStatusTexts T = StatusTexts({asWaiting, 123456, 9, 0.5, 0.5, 7}, ".");
  EXPECT_EQ(T.LiveTimestamp, "Timestamp: 123456\u00B5s");
  EXPECT_FALSE(T.Timestamp || T.ADC0 || T.ADC1 || T.Quad);
}

TEST(StatusText, LoggingShowsEveryLabel) {
  const TStatusTexts T = StatusTexts({asLogging, 134217727, 5, 0.5, 0.0625, -3}, ".");
  EXPECT_EQ(T.LiveTimestamp, "Live Timestamp: 134217727\u00B5s");
  EXPECT_EQ(T.Timestamp, "Parse Timestamp: 5\u00B5s");
  EXPECT_EQ(T.ADC0, "ADC 0: 0.500V");
  EXPECT_EQ(T.ADC1, "ADC 1: 0.063V");
  EXPECT_EQ(T.Quad, "Quad: -3");
}

TEST(StatusText, DoneEmptiesAllButTheDoneText) {
  const TStatusTexts T = StatusTexts({asDone, 1, 2, 0.5, 0.5, 3}, ".");
  EXPECT_EQ(T.LiveTimestamp, "");
  EXPECT_EQ(T.Timestamp, "Done.");
  EXPECT_EQ(T.ADC0, "");
  EXPECT_EQ(T.ADC1, "");
  EXPECT_EQ(T.Quad, "");
}

TEST(StatusText, AnUnknownStateChangesNoLabel) {
  const TStatusTexts T = StatusTexts({static_cast<TAcqState>(3), 1, 2, 0.5, 0.5, 3}, ".");
  EXPECT_FALSE(T.LiveTimestamp || T.Timestamp || T.ADC0 || T.ADC1 || T.Quad);
}

TEST(StatusText, VoltsRoundHalvesAwayFromZeroWithTheLocaleSeparator) {
  const struct {
    double Volts;
    const char* Separator;
    const char* Expected;
  } Cases[] = {
      {0.0625, ".", "0.063"},  // exactly half-way: away from zero, not to even
      {0.1875, ".", "0.188"},
      {0.3125, ",", "0,313"},
      {-0.0625, ".", "-0.063"},
      {0.0624, ".", "0.062"},
      {0.9999847412109375, ".", "1.000"},
      {0.0, ",", "0,000"},
      {2.0005, ".", "2.001"},            // just above the half in binary
      {1.0005, ".", "1.000"},            // just below it
      {12.25, "\u066B", "12\u066B250"},  // a separator of more than one byte
  };
  for (const auto& C : Cases) EXPECT_EQ(FormatVolts(C.Volts, C.Separator), C.Expected) << C.Volts;
}

TEST(StatusText, SnapshotReadsWhatTheStateShows) {
  AcqState = asLogging;
  LiveTimestamp = 40;
  LastTimestamp = 30;
  LastADC0 = 0.25;
  LastADC1 = 0.75;
  QuadCount = -2;
  const TStatusSnapshot S = ReadStatusSnapshot();
  EXPECT_EQ(S.State, asLogging);
  EXPECT_EQ(S.LiveTimestamp, 40u);
  EXPECT_EQ(S.LastTimestamp, 30u);
  EXPECT_EQ(S.ADC0, 0.25);
  EXPECT_EQ(S.ADC1, 0.75);
  EXPECT_EQ(S.QuadCount, -2);
  AcqState = asWaiting;
}

TEST(StatusText, WhileTheRestIsWrittenTheTopLabelSaysHowMuchIsLeft) {
  const struct {
    std::size_t Bytes;
    const char* Text;
  } Cases[] = {
      {0, "Writing the rest of the log: 0 MB left"},
      {1, "Writing the rest of the log: 1 MB left"},  // never 0 while something is left
      {1000000, "Writing the rest of the log: 1 MB left"},
      {1000001, "Writing the rest of the log: 2 MB left"},
      {std::size_t{5} << 30, "Writing the rest of the log: 5369 MB left"},
  };
  for (const auto& C : Cases) EXPECT_EQ(DrainProgressText(C.Bytes), C.Text) << C.Bytes;
  const TStatusTexts T = DrainingStatusTexts({asLogging, 40, 30, 0.5, 0.5, 2}, ".", 1);
  EXPECT_EQ(T.LiveTimestamp, "Writing the rest of the log: 1 MB left");
  EXPECT_EQ(T.Timestamp, "Parse Timestamp: 30\u00B5s");
}

TEST(StatusText, ADoneBurstReadsAsLoggingUntilTheRestIsWritten) {
  AcqState = asDone;
  LastTimestamp = 30;
  QuadCount = -2;
  const TStatusSnapshot S = ReadDrainingSnapshot();
  EXPECT_EQ(S.State, asLogging);
  EXPECT_EQ(S.LastTimestamp, 30u);
  EXPECT_EQ(S.QuadCount, -2);
  EXPECT_EQ(ReadStatusSnapshot().State, asDone);
  AcqState = asWaiting;
}
}  // namespace
