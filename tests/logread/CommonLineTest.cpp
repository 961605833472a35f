// The common line's fast parse against the general parser, which reads a line alone
// in its buffer (too short for the fast parse): the same record and the same end,
// or the line left to the general parser.
#include "logread/CommonLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "acquisition/VoltTable.h"
#include "logread/LineParser.h"

namespace {

// What the fast parse made of Line, checked against the general parser; false when
// it left the line alone.
bool FastAgrees(const std::string& Line) {
  TLogRecord General, Fast;
  const TLineParse Parse = ParseLine(Line.data(), Line.data() + Line.size(), General);
  const std::string Padded = Line + std::string(CommonLineWindow, '7');
  const char* Next = ParseCommonLine(Padded.data(), Padded.data() + Padded.size(), Fast);
  if (!Next) return false;
  EXPECT_TRUE(Parse.Next) << Line;
  if (!Parse.Next) return true;
  EXPECT_EQ(Next - Padded.data(), Parse.Next - Line.data()) << Line;
  EXPECT_EQ(Fast.TimeUs, General.TimeUs) << Line;
  for (int C = 0; C < 2; ++C) {
    EXPECT_EQ(Fast.Volts[C], General.Volts[C]) << Line;
    EXPECT_EQ(std::signbit(Fast.Volts[C]), std::signbit(General.Volts[C])) << Line;
  }
  EXPECT_EQ(Fast.Quad, General.Quad) << Line;
  EXPECT_EQ(Fast.Bits, General.Bits) << Line;
  EXPECT_EQ(Fast.Simultaneous, General.Simultaneous) << Line;
  return true;
}

TEST(CommonLine, ReadsTheToolsLinesAsTheGeneralParserDoes) {
  for (const char* Line : {
           "0,0.0639801025390625,0.472244262695313,0,1,1,1,0\r\n",
           "123456789,-0.5,10,-2147483,0,0,0,0\r\n",
           "7,-0,0.000152587890625,999999999,1,0,1,1\r\n",
           "12,12345678.1234567,1.123456789012345,-0,0,1,0,1\r\n",
           "1,00000001,1.000000000000000,5,1,1,1,1\r\n",
       })
    EXPECT_TRUE(FastAgrees(Line)) << Line;
  std::size_t Lines = 0, Fast = 0;
  for (int Code = 0; Code < 8; ++Code) {
    const TVoltTable& Table = VoltTable(static_cast<std::uint8_t>(Code));
    for (std::size_t Counts = 0; Counts < Table.size(); Counts += 7, ++Lines) {
      const std::string Text(Table[Counts].Text, Table[Counts].Length);
      Fast += FastAgrees("134217727," + Text + "," + Text + ",-12345,0,1,0,1\r\n");  // E-n texts are left alone
    }
  }
  EXPECT_GT(Fast, Lines * 9 / 10);
}

TEST(CommonLine, LeavesEverythingElseToTheGeneralParser) {
  for (const char* Line : {
           "1,0.5,0.5,0,1,1,1,0,\"AB Simultaneous Change\"\r\n",  // the ninth field
           "1,0.5,0.5,0,1,1,1,0\n",                               // no CR
           "1,0.5,0.5,0,1,1,1,0\r",                               // CR alone
           "1,0.5,0.5,0,1,1,1,0\rx",
           "1,1e-5,0.5,0,1,1,1,0\r\n",
           "1,1.5E-5,0.5,0,1,1,1,0\r\n",
           "1,.5,0.5,0,1,1,1,0\r\n",
           "1,5.,0.5,0,1,1,1,0\r\n",
           "1,0.5.5,0.5,0,1,1,1,0\r\n",
           "1,0-5,0.5,0,1,1,1,0\r\n",
           "1,--5,0.5,0,1,1,1,0\r\n",
           "1,,0.5,0,1,1,1,0\r\n",
           "1,0.12345678901234567,0.5,0,1,1,1,0\r\n",    // 17 decimals
           "1,12345678.1234567890123,0.5,0,1,1,1,0\r\n",  // 21 digits
           "1,1.0000000000000000,0.5,0,1,1,1,0\r\n",     // 10^16, past 2^53
           "1,123456789.5,0.5,0,1,1,1,0\r\n",            // 9 whole digits
           "1,9007199254740993,0.5,0,1,1,1,0\r\n",       // past 2^53
           "1234567890,0.5,0.5,0,1,1,1,0\r\n",           // 10 digits of time
           ",0.5,0.5,0,1,1,1,0\r\n",
           "-1,0.5,0.5,0,1,1,1,0\r\n",
           "1.5,0.5,0.5,0,1,1,1,0\r\n",
           "1,0.5,0.5,1234567890,1,1,1,0\r\n",
           "1,0.5,0.5,-,1,1,1,0\r\n",
           "1,0.5,0.5,1-1,1,1,1,0\r\n",
           "1,0.5,0.5,0,2,1,1,0\r\n",
           "1,0.5,0.5,0,.,1,1,0\r\n",
           "1,0.5,0.5,0,-,1,1,0\r\n",
           "1,0.5,0.5,0,11,1,0\r\n",
           "1,0.5,0.5,0,1,1,1\r\n",
           "1,0.5,0.5,0,1,1,1,0,1\r\n",
           "1,0.5,0.5,+1,1,1,1,0\r\n",
           "1,0.5,0.5,0,1,1,1,0 \r\n",
           "1,0.5,0.5000000000000000000000000000000000000000000000000000000,0,1,1,1,0\r\n",  // CR past 64 bytes
       })
    EXPECT_FALSE(FastAgrees(Line)) << Line;
}

}  // namespace
