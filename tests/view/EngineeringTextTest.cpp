// Numbers with SI prefixes, as a scope shows them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "view/EngineeringText.h"

namespace {
// Checks the exact text, so digits, sign, prefix and the space before the unit all count. The
// value is rounded to six digits before its prefix is settled: 0.9999996 V would be 1000 mV, so it
// reads 1 V. The unit decides whether a prefix is allowed at all: 0.001 stays 0.001 in dBV, and
// large or tiny values in such units take an exponent instead.
TEST(EngineeringText, SixDigitsWithAPrefix) {
  const struct {
    double Value;
    const char* Unit;
    std::string Text;
  } Cases[] = {
      {0.866683959960938, "V", "866.684 mV"},
      {-0.866683959960938, "V", "-866.684 mV"},
      {4933.16, "Hz", "4.93316 kHz"},
      {0.5, "s", "500 ms"},
      {0.000722421, "V", "722.421 \u00B5V"},
      {1, "V", "1 V"},
      {0, "V", "0 V"},
      {-0.0, "s", "0 s"},
      {2.5e-11, "s", "25 ps"},
      {3.2e-9, "s", "3.2 ns"},
      {1e6, "counts/s", "1 Mcounts/s"},
      {-1234567, "counts/s", "-1.23457 Mcounts/s"},
      {7.5e9, "Hz", "7.5 GHz"},
      {114000057, "B", "114 MB"},
      // Past the last prefixes: more digits before or after the point.
      {1.5e15, "Hz", "1500000 GHz"},
      {4e-15, "V", "0.004 pV"},
      // Rounding to six digits reaches the next prefix.
      {999.9995, "V", "1 kV"},
      {999.9995e-3, "s", "1 s"},
      {0.9999996, "V", "1 V"},
      {-999999.5, "Hz", "-1 MHz"},
      {999.9994, "V", "999.999 V"},
      {123.4564, "s", "123.456 s"},
      // No prefix for ratios, levels and units of the user's own.
      {-125.149, "dBV", "-125.149 dBV"},
      {0.001, "dBV", "0.001 dBV"},
      {50, "%", "50 %"},
      {2500, "rev/min", "2500 rev/min"},
      {-2600, "counts", "-2600 counts"},
      {-1234567, "counts", "-1.23457e6 counts"},
      {1.25e7, "bar", "1.25e7 bar"},
      {4.5e-6, "bar", "4.5e-6 bar"},
      {12, "", "12"},
  };
  // The stream prints C.Value to six digits, so 123.4564 shows as 123.456 in a failure.
  for (const auto& C : Cases) EXPECT_EQ(C.Text, EngineeringText(C.Value, C.Unit)) << C.Value << " " << C.Unit;
}

TEST(EngineeringText, MissingValuesSecondsAndBareNumbers) {
  // A value that is not finite gives the dash alone, without its unit.
  EXPECT_EQ("\u2014", EngineeringText(std::numeric_limits<double>::quiet_NaN(), "V"));
  EXPECT_EQ("\u2014", EngineeringText(std::numeric_limits<double>::infinity(), "Hz"));
  EXPECT_EQ("\u2014", EngineeringText(std::optional<double>(), "V"));
  EXPECT_EQ("2 V", EngineeringText(std::optional<double>(2.0), "V"));
  // The argument is in microseconds: 1749600 of them are 1.7496 s.
  EXPECT_EQ("1.7496 s", EngineeringSeconds(1749600));
  // Without a unit the prefix still stands after a space; with neither, as for 250, no space
  // trails.
  EXPECT_EQ("-500 k", EngineeringNumber(-5e5));
  EXPECT_EQ("250", EngineeringNumber(250));
  EXPECT_EQ("1.5 m", EngineeringNumber(0.0015));
  EXPECT_EQ("250 \u00B5s", EngineeringSeconds(250));
}
}  // namespace
