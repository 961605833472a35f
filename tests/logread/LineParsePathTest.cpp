// The batched parser's paths against the plain one: on lines of every shape, each
// path must parse the same lines into the same records (to the bit) and stop at the
// same line, which the field by field parse then takes or rejects.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "format/CsvFormat.h"
#include "format/VoltTable.h"
#include "logread/LineParser.h"

namespace {

// Runs one text through ParseUsualLines by each path and compares where the runs stopped and what
// they stored. ParseAlong makes a single run, ExpectEveryPathAsScalar repeats it over shortened
// ends of the text, and ExpectLineAsScalar sets a line under test among usual ones. The tests
// supply lines, well formed or not, and state no expected records: they assert that the paths
// agree, not which lines are taken.
struct TBatch {
  const char* Stop = nullptr;
  std::vector<TLogRecord> Records;
};

// Bytes shortens the range without copying Text, so the stops of two runs point into the same
// buffer and can be compared as offsets. Text must outlive the batch's Stop.
TBatch ParseAlong(TLineParsePath Path, const std::string& Text, std::size_t Bytes) {
  TBatch Batch;
  Batch.Records.resize(64);
  std::size_t Count = Batch.Records.size();
  // Count goes in as the room for records, 64, and comes back as the number parsed; the resize
  // after it drops the unused rest.
  Batch.Stop = ParseUsualLines(Path, Text.data(), Text.data() + Bytes, Batch.Records.data(), Count);
  Batch.Records.resize(Count);
  return Batch;
}

bool SameRecord(const TLogRecord& A, const TLogRecord& B) {
  // memcmp tells 0.0 from -0.0, which == calls equal.
  return A.TimeUs == B.TimeUs && std::memcmp(A.Volts, B.Volts, sizeof A.Volts) == 0 && A.Quad == B.Quad &&
         A.Bits == B.Bits && A.Simultaneous == B.Simultaneous;
}

// Text cut after each of its last bytes too: a line near the end stays for ParseLine.
void ExpectEveryPathAsScalar(const std::string& Text) {
  // Cuts of 0 to 8 bytes go one by one, through the line end and the last bits; then steps of 13
  // give 21, 34 and so on up to 151.
  for (std::size_t Cut = 0; Cut <= 160 && Cut <= Text.size(); Cut += Cut < 8 ? 1 : 13) {
    const std::size_t Bytes = Text.size() - Cut;
    const TBatch Scalar = ParseAlong(TLineParsePath::Scalar, Text, Bytes);
    for (const TLineParsePath Path : LineParsePaths()) {
      const TBatch Other = ParseAlong(Path, Text, Bytes);
      ASSERT_EQ(Scalar.Stop - Text.data(), Other.Stop - Text.data()) << Text << " cut " << Cut;
      // Equal sizes must be settled first, since the loop below indexes both vectors by the scalar
      // count.
      ASSERT_EQ(Scalar.Records.size(), Other.Records.size()) << Text;
      for (std::size_t K = 0; K < Scalar.Records.size(); ++K)
        ASSERT_TRUE(SameRecord(Scalar.Records[K], Other.Records[K])) << Text << " record " << K;
    }
  }
}

const std::string Usual = "1000000,0.991287231445313,-0.700790405273438,2963,0,1,1,0\r\n";

// Line between usual lines, the lines after it long enough for the word reads.
void ExpectLineAsScalar(const std::string& Line) {
  // Three usual lines are 177 bytes, more than the largest cut of 151, so the cuts fall in them
  // and Line stays whole. It is tried after a usual line and as the very first.
  ExpectEveryPathAsScalar(Usual + Line + Usual + Usual + Usual);
  ExpectEveryPathAsScalar(Line + Usual + Usual + Usual);
}

// Bits brings its own leading comma, so that a test can pass a wrong separator or a missing field.
std::string LineOf(const std::string& Time, const std::string& A0, const std::string& A1, const std::string& Quad,
                   const std::string& Bits = ",1,0,1,1", const std::string& Tail = "\r\n") {
  return Time + "," + A0 + "," + A1 + "," + Quad + Bits + Tail;
}

// 4294967295 is the largest 32-bit time and the next text is one past it; the zero-padded ones are
// 16 and 17 digits wide.
const std::vector<std::string> Times = {
    "0", "7",  "999999", "134217727", "4294967295", "4294967296", "0000000000000012", "00000000000000012",
    "",  "-1", "1x"};
// 9007199254740992 is 2^53, and the integer after it has no exact double. The same digits return
// with a dot in other places, beside texts of 16 and 17 digits, exponents and malformed numbers.
const std::vector<std::string> Volts = {"0",
                                        "-0",
                                        "-0.0",
                                        "3",
                                        "10",
                                        "-9.99969482421875",
                                        "0.000152587890625",
                                        "0.0008392333984375",
                                        "0.1234567890123456",
                                        "0.12345678901234567",
                                        "1.2345678901234567",
                                        "123456789012345.6",
                                        "1234567890123456",
                                        "12345678901234567",
                                        "9007199254740992",
                                        "9007199254740993",
                                        "900719925474099.3",
                                        "0.9007199254740993",
                                        "6.103515625E-05",
                                        "1e-3",
                                        ".5",
                                        "5.",
                                        "-",
                                        "--1",
                                        "1.2.3",
                                        "",
                                        "1-1"};
const std::vector<std::string> Quads = {
    "0",           "-0",          "7", "-7", "2147483647",        "2147483648",
    "-2147483648", "-2147483649", "",  "-",  "00000000000000001", "0000000000000001",
    "1-"};

TEST(ParseUsualLines, EveryFieldOfEveryWidthAsThePlainPath) {
  for (const std::string& Time : Times) ExpectLineAsScalar(LineOf(Time, "0.5", "0.25", "1"));
  for (const std::string& A : Volts) {
    ExpectLineAsScalar(LineOf("12", A, "0.25", "-3"));
    // The ten-digit time moves the volts eight bytes further along than the "12" above.
    ExpectLineAsScalar(LineOf("4294967295", "0.5", A, "-3"));
    ExpectLineAsScalar(LineOf("1", A, A, "0"));
  }
  for (const std::string& Quad : Quads) ExpectLineAsScalar(LineOf("12", "0.5", "0.25", Quad));
  for (const char* Bits : {",0,0,0,0", ",1,1,1,1", ",2,0,0,0", ",0,0,0,", ",0,0,0", ",0;0,0,0", ",0,0,0,0,1"})
    ExpectLineAsScalar(LineOf("12", "0.5", "0.25", "1", Bits));
  for (const std::string& Tail : {std::string(SimultaneousNote) + "\r\n", std::string(",\"AB Simultaneous Chang\"\r\n"),
                                  std::string("\n"), std::string("\r"), std::string("\r\r\n"), std::string(" \r\n")})
    ExpectLineAsScalar(LineOf("12", "0.5", "0.25", "1", ",0,1,0,1", Tail));
}

TEST(ParseUsualLines, EveryTextTheToolWritesAsThePlainPath) {
  for (int Code = 0; Code < 8; ++Code) {
    const TVoltTable& Table = VoltTable(static_cast<std::uint8_t>(Code));
    std::string Text;
    for (std::size_t Counts = 0; Counts < Table.size(); ++Counts) {
      const std::string Volts(Table[Counts].Text, Table[Counts].Length);
      Text += LineOf(std::to_string(Counts), Volts, Volts, std::to_string(Code - 4));
    }
    ExpectEveryPathAsScalar(Text);
  }
}

// Lines from 28 to 90 bytes: the line end before, at and past the end of the 64 bytes
// a path may take at once, with the widest fields each path reads.
TEST(ParseUsualLines, LinesOfEveryLengthAsThePlainPath) {
  for (int TimeWidth = 1; TimeWidth <= 16; ++TimeWidth)
    for (const char* Quad : {"5", "-2147483648", "0000000000000001"})
      for (const char* A1 : {"0.5", "-0.0008392333984375", "-10.25"}) {
        // Leading zeros widen the time but keep its value, so width 3 gives 007 and each step
        // moves the later commas and the line end by one byte.
        std::string Time = std::string(static_cast<std::size_t>(TimeWidth - 1), '0') + "7";
        ExpectLineAsScalar(LineOf(Time, "0.1234567890123456", A1, Quad, ",0,1,1,0"));
      }
}

// Each byte of a line with the note replaced, by what may stand in a line and what may not.
TEST(ParseUsualLines, AnyCharacterAnywhereAsThePlainPath) {
  const std::string Line = LineOf("134217727", "-9.99969482421875", "0.5", "-2147483648", ",1,0,1,1",
                                  std::string(SimultaneousNote) + "\r\n");
  // '/' and ':' stand just below '0' and just above '9', where a digit check off by one would
  // show. '\x80' and '\xFF' are negative where char is signed, and '\n' splits the line in two.
  for (std::size_t At = 0; At < Line.size(); ++At)
    for (const char C : {'0', '9', '/', ':', ',', '.', '-', '+', 'E', ' ', '\r', '\n', '\0', '\x80', '\xFF'}) {
      std::string Changed = Line;
      Changed[At] = C;
      ExpectLineAsScalar(Changed);
    }
}

// Random lines: digits of every count in every field, signs, dots, the note, a wrong byte now and then.
TEST(ParseUsualLines, GeneratedLinesAsThePlainPath) {
  // A fixed seed lets a failing round come back on the next run of the same build.
  std::mt19937 Random(20270104);
  auto Digits = [&](int Most) {
    std::string Text(std::uniform_int_distribution<int>(1, Most)(Random), '0');
    for (char& C : Text) C = static_cast<char>('0' + Random() % 10);
    return Text;
  };
  auto Signed = [&](std::string Text) {
    if (Random() % 3 == 0) Text.insert(0, 1, '-');
    return Text;
  };
  auto VoltsText = [&] {
    if (Random() % 5 == 0) return Signed(Digits(18));
    // Mostly one or two whole digits, at times up to 17, then up to 19 decimals, so the digits
    // together can exceed what a double holds exactly.
    return Signed(Digits(Random() % 4 == 0 ? 17 : 2) + "." + Digits(19));
  };
  for (int Round = 0; Round < 4000; ++Round) {
    std::string Text;
    for (int K = 0; K < 6; ++K) {
      std::string Bits;
      for (int D = 0; D < 4; ++D) Bits += {',', static_cast<char>('0' + Random() % 2)};
      const std::string Tail = Random() % 4 == 0 ? SimultaneousNote + std::string("\r\n") : std::string("\r\n");
      std::string Line = LineOf(Digits(11), VoltsText(), VoltsText(), Signed(Digits(11)), Bits, Tail);
      // The literal has seven characters before its terminator, hence % 7. The byte may land
      // anywhere, the line end included, and so join two lines or split one.
      if (Random() % 8 == 0) Line[Random() % Line.size()] = "x.-,\r\n9"[Random() % 7];
      Text += Line;
    }
    ExpectEveryPathAsScalar(Text + Usual + Usual + Usual);
  }
}

}  // namespace
