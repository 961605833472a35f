#include <gtest/gtest.h>

#include <string>

#include "support/SameMembers.h"
#include "support/SharedStatus.h"
#include "view/StatusText.h"

namespace {
// Waiting shows only the live timestamp, logging every label, done empties all but
// the done text, and a state unknown changes no label (none given).
TEST(StatusText, EachStateShowsItsLabels) {
  const struct {
    TStatusSnapshot Snapshot;
    TStatusTexts Texts;
  } Cases[] = {
      {{asWaiting, 123456, 9, 0.5, 0.5, 7}, {"Timestamp: 123456\u00B5s", {}, {}, {}, {}}},
      {{asLogging, 134217727, 5, 0.5, 0.0625, -3},
       {"Live Timestamp: 134217727\u00B5s", "Parse Timestamp: 5\u00B5s", "ADC 0: 0.500V", "ADC 1: 0.063V", "Quad: -3"}},
      {{asDone, 1, 2, 0.5, 0.5, 3}, {"", "Done.", "", "", ""}},
      {{static_cast<TAcqState>(3), 1, 2, 0.5, 0.5, 3}, {}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(static_cast<int>(C.Snapshot.State));
    using T = TStatusTexts;
    ExpectSameMembers(C.Texts, StatusTexts(C.Snapshot, "."), &T::LiveTimestamp, &T::Timestamp, &T::ADC0, &T::ADC1,
                      &T::Quad);
  }
}

// Each value with each separator, one of them of more than one byte.
TEST(StatusText, VoltsRoundHalvesAwayFromZeroWithTheLocaleSeparator) {
  const struct {
    double Volts;
    std::string Dotted;  // the text with a point for its separator
  } Cases[] = {
      // Exactly half-way: away from zero, not to even.
      {0.0625, "0.063"},
      {0.1875, "0.188"},
      {0.3125, "0.313"},
      {-0.0625, "-0.063"},
      // Nowhere near half-way.
      {0.0624, "0.062"},
      {0.9999847412109375, "1.000"},
      {0.0, "0.000"},
      {12.25, "12.250"},
      // Just above the half in binary, and just below it.
      {2.0005, "2.001"},
      {1.0005, "1.000"},
  };
  for (const auto& C : Cases)
    for (const std::string Separator : {".", ",", "\u066B"}) {
      std::string Expected = C.Dotted;
      Expected.replace(Expected.find('.'), 1, Separator);
      EXPECT_EQ(FormatVolts(C.Volts, Separator), Expected) << C.Volts;
    }
}

TEST(StatusText, SnapshotReadsWhatTheStateShows) {
  const TStatusSnapshot Shared{asLogging, 40, 30, 0.25, 0.75, -2};
  SetSharedStatus(Shared);
  using S = TStatusSnapshot;
  ExpectSameMembers(Shared, ReadStatusSnapshot(), &S::State, &S::LiveTimestamp, &S::LastTimestamp, &S::ADC0, &S::ADC1,
                    &S::QuadCount);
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
