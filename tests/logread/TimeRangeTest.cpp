#include "logread/TimeRange.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace {

TEST(ParseSeconds, RoundsTheTextToTheNearestMicrosecond) {
  const struct {
    std::string_view Text;
    std::optional<std::uint32_t> Micros;
  } Cases[] = {
      {"0", 0u},
      {"12", 12000000u},
      {"12.5", 12500000u},
      {"0.000001", 1u},
      {"0.0000004999", 0u},
      {"0.0000005", 0u},  // a tie: to the even microsecond
      {"0.0000015", 2u},
      {"0.0000025", 2u},
      {"0.00000250000001", 3u},
      {"1.9999995", 2000000u},
      {"134.217727", 134217727u},
      {"4294.967295", 4294967295u},
      {"4294.9672954", 4294967295u},
      {"4294.9672955", std::nullopt},  // rounds past the largest time
      {"4294.967296", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"", std::nullopt},
      {".5", std::nullopt},
      {"5.", std::nullopt},
      {"-1", std::nullopt},
      {"+1", std::nullopt},
      {"1e3", std::nullopt},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
      {"1,5", std::nullopt},
      {"1.2.3", std::nullopt},
      {"inf", std::nullopt},
  };
  for (const auto& C : Cases) EXPECT_EQ(C.Micros, ParseSeconds(C.Text)) << '"' << C.Text << '"';
}

}  // namespace
