#include "logread/LineParser.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>

#include "format/VoltTable.h"

namespace {

// The volts field as std::from_chars reads it, if it takes the whole text and
// gives a finite number.
std::optional<double> FromChars(const std::string& Text) {
  double Value = 0;
  const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
  if (Error != std::errc() || End != Text.data() + Text.size() || !std::isfinite(Value)) return std::nullopt;
  return Value;
}

bool SameRecord(const TLogRecord& A, const TLogRecord& B) {
  return A.TimeUs == B.TimeUs && std::memcmp(A.Volts, B.Volts, sizeof A.Volts) == 0 && A.Quad == B.Quad &&
         A.Bits == B.Bits && A.Simultaneous == B.Simultaneous;
}

// Parses Line alone, then with the next lines behind it, as in the middle of a
// chunk (where the word reads of the usual lines' path may run); both must agree.
TLineParse ParseBoth(const std::string& Line, TLogRecord& R) {
  static std::string Alone, Followed;  // the parses point into them
  Alone = Line;
  Followed = Line + std::string(200, '9') + "\r\n";
  TLogRecord Other;
  const TLineParse Short = ParseLine(Alone.data(), Alone.data() + Alone.size(), Other);
  const TLineParse Long = ParseLine(Followed.data(), Followed.data() + Followed.size(), R);
  EXPECT_EQ(Short.Next != nullptr, Long.Next != nullptr) << Line;
  EXPECT_STREQ(Short.Error, Long.Error) << Line;
  if (Short.Next) {
    EXPECT_EQ(Short.Next - Alone.data(), Long.Next - Followed.data()) << Line;
    EXPECT_TRUE(SameRecord(Other, R)) << Line;
  }
  return Long;
}

TLineParse Parse(const std::string& Volts, TLogRecord& R) { return ParseBoth("12," + Volts + ",0,-7,1,0,1,1\r\n", R); }

// Every text the tool can write, for every range code, reads back exactly as
// std::from_chars reads it (the bit patterns must be equal, not only close).
TEST(ParseLine, VoltsOfEveryCountReadAsFromCharsReadsThem) {
  for (int Code = 0; Code < 8; ++Code) {
    const TVoltTable& Table = VoltTable(static_cast<std::uint8_t>(Code));
    for (std::size_t Counts = 0; Counts < Table.size(); ++Counts) {
      const std::string Text(Table[Counts].Text, Table[Counts].Length);
      TLogRecord R;
      ASSERT_TRUE(Parse(Text, R).Next) << Text;
      ASSERT_EQ(FromChars(Text), R.Volts[0]) << Text;
    }
  }
}

// The same in either volts column of a line that starts with a long time, where the
// fraction is read as one vector for every text with a dot (for A/D 0 only from seven
// characters on: the vector must not reach in front of the line).
TEST(ParseLine, VoltsOfEveryCountReadTheSameInEitherColumn) {
  for (int Code = 0; Code < 8; ++Code) {
    const TVoltTable& Table = VoltTable(static_cast<std::uint8_t>(Code));
    for (std::size_t Counts = 0; Counts < Table.size(); Counts += 7) {
      const std::string Text(Table[Counts].Text, Table[Counts].Length);
      TLogRecord R;
      ASSERT_TRUE(ParseBoth("134217727," + Text + "," + Text + ",-5,1,0,1,0\r\n", R).Next) << Text;
      ASSERT_EQ(FromChars(Text), R.Volts[0]) << Text;
      ASSERT_EQ(FromChars(Text), R.Volts[1]) << Text;
    }
  }
}

TEST(ParseLine, OtherNumberShapesReadAsFromCharsReadsThem) {
  for (const char* Text : {".5",
                           "1.",
                           "-0",
                           "0.1",
                           "1e5",
                           "1E+5",
                           "2.5e-3",
                           "123456789012345678",
                           "1e-30",
                           "0.00000000000000000000012345",
                           "1.5E999",
                           "7E-0001",
                           "9007199254740993",
                           ".",
                           "-",
                           "+1",
                           "E5",
                           "1E",
                           "inf",
                           "nan",
                           "0x1p3",
                           "1.2.3"}) {
    TLogRecord R;
    const std::optional<double> Expected = FromChars(Text);
    ASSERT_EQ(Expected.has_value(), Parse(Text, R).Next != nullptr) << Text;
    if (!Expected) continue;
    EXPECT_EQ(*Expected, R.Volts[0]) << Text;
    EXPECT_EQ(std::signbit(*Expected), std::signbit(R.Volts[0])) << Text;
  }
}

TEST(ParseLine, TheOtherFields) {
  TLogRecord R;
  ASSERT_TRUE(Parse("0.5", R).Next);
  EXPECT_EQ(12u, R.TimeUs);
  EXPECT_EQ(0.0, R.Volts[1]);
  EXPECT_EQ(-7, R.Quad);
  EXPECT_EQ(0b1101, R.Bits);
  EXPECT_FALSE(R.Simultaneous);
}

// Lines the tool writes and lines it never writes, each with its fields, or the
// error when it is not a log line.
TEST(ParseLine, LinesReadTheSameWhereverTheyStand) {
  struct TCase {
    std::string Line;
    const char* Error;  // "" for a log line
  };
  const TCase Cases[] = {
      {"134217727,-9.99969482421875,0.000152587890625,-2147483648,1,1,1,1,\"AB Simultaneous Change\"\r\n", ""},
      {"4294967295,10,-0,2147483647,0,0,0,0\r\n", ""},
      {"7,6.103515625E-05,1e-3,0,0,1,0,1\r\n", ""},
      {"0000000000007,0.5,0.5,00,0,1,0,1\r\n", ""},
      {"4294967296,0.5,0.5,0,0,1,0,1\r\n", "expected the time in microseconds"},
      {"1,0.5,0.5,2147483648,0,1,0,1\r\n", "expected the quadrature count"},
      {"1,0.5,0.5,0,0,1,0,1,\"AB Simultaneous Chang\"\r\n", "expected CR LF after the last field"},
      {"4294967295,-1.2345678901234567,-0.0000000000000001,-1,1,1,1,1\r\n", ""},
      {"4294967295,0.12345678901234567,0.5,-1,1,1,1,1\r\n", ""},
      {"4294967295,-0.5,12345678901.25,0,0,0,0,0\r\n", ""},
      {"4294967295,0.5.5,0.5,0,0,0,0,0\r\n", "expected a comma after A/D 0"},
      {"4294967295,0.5,1.2345x78,0,0,0,0,0\r\n", "expected a comma after A/D 1"},
      {"4294967295,0.5,-.25,0,0,0,0,0\r\n", ""},
      {"4294967295,0.5,--0.25,0,0,0,0,0\r\n", "expected the volts of A/D 1"},
      {"1,0.5,0.5,0,0,1,0,1\n", "expected CR LF after the last field"},
      {"1,0.5,.,0,0,1,0,1\r\n", "expected the volts of A/D 1"},
      {"1,0.1234567890123456789,0.5,0,0,1,0,1\r\n", ""},
      {"1,0.5,0.5,0,0,1,2,1\r\n", "expected 0 or 1 for D2"},
      {"1,0.5;0.5,0,0,1,0,1\r\n", "expected a comma after A/D 0"},
  };
  for (const TCase& Case : Cases) {
    TLogRecord R;
    const TLineParse Parse = ParseBoth(Case.Line, R);
    EXPECT_STREQ(Case.Error, Parse.Error) << Case.Line;
  }
  TLogRecord R;
  ASSERT_TRUE(ParseBoth(Cases[0].Line, R).Next);
  EXPECT_EQ(134217727u, R.TimeUs);
  EXPECT_EQ(-9.99969482421875, R.Volts[0]);
  EXPECT_EQ(0.000152587890625, R.Volts[1]);
  EXPECT_EQ(-2147483648, R.Quad);
  EXPECT_EQ(0b1111, R.Bits);
  EXPECT_TRUE(R.Simultaneous);
}

}  // namespace
