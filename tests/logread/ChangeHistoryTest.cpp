/*
 * Checks how a history of envelope versions answers which buckets have changed since a mark. Since
 * has three kinds of answer: the lowest bucket changed by the later steps, NoBucket when the mark
 * is up to date, and nullopt when the history cannot tell.
 */
#include "envelope/ChangeHistory.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>

namespace {
constexpr std::size_t None = TChangeHistory::NoBucket;

// Envelope 7 went 0 -> 1 from bucket 5, 1 -> 2 from bucket 9, 2 -> 3 from bucket 2.
TChangeHistory ThreeSteps() {
  TChangeHistory H(7);
  H.Add(7, 0, 1, 5);
  H.Add(7, 1, 2, 9);
  H.Add(7, 2, 3, 2);
  return H;
}
}  // namespace

TEST(ChangeHistory, SinceAVersionIsTheFirstBucketAnyLaterStepChanged) {
  const TChangeHistory H = ThreeSteps();
  const struct {
    TChangeMark Mark;
    std::optional<std::size_t> First;
  } Cases[] = {
      {{7, 3}, None},  // up to date
      {{7, 2}, 2},     // the last step alone
      {{7, 1}, 2},     // the least of the last two
      {{7, 0}, 2},
      {{7, 4}, std::nullopt},  // a version it never reached
      {{8, 3}, std::nullopt},  // another envelope
      {{0, 3}, std::nullopt},  // nowhere
  };
  for (const auto& C : Cases) EXPECT_EQ(H.Since(C.Mark), C.First) << C.Mark.Envelope << "/" << C.Mark.Version;
}

TEST(ChangeHistory, AnEnvelopesOwnHistoryKnowsItsFirstVersion) {
  EXPECT_EQ(TChangeHistory(7).Since({7, 0}), None);
  // A history made without an envelope knows no version, not even for a mark that is all zeros.
  EXPECT_EQ(TChangeHistory().Since({0, 0}), std::nullopt);
}

TEST(ChangeHistory, AStepOfAnotherEnvelopeForgetsTheEarlierOnes) {
  TChangeHistory H = ThreeSteps();
  // One step may span several versions, here 0 to 4.
  H.Add(8, 0, 4, 1);
  EXPECT_EQ(H.Since({8, 0}), 1u);
  EXPECT_EQ(H.Since({7, 2}), std::nullopt);
  EXPECT_EQ(H.Latest().Envelope, 8u);
  EXPECT_EQ(H.Latest().Version, 4u);
}

TEST(ChangeHistory, AVersionFurtherBackThanTheStepsKeptIsNotKnown) {
  TChangeHistory H(7);
  // Step 49 to 50 alone touches bucket 3. From 49 the answer needs the last 51 steps, from 20 the
  // last 80, so the number kept must lie from 51 to 79.
  for (std::uint64_t V = 1; V <= 100; ++V) H.Add(7, V - 1, V, V == 50 ? 3 : 40);
  EXPECT_EQ(H.Since({7, 60}), 40u);
  EXPECT_EQ(H.Since({7, 49}), 3u);
  EXPECT_EQ(H.Since({7, 20}), std::nullopt);
}
