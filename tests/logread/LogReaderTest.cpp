#include "logread/LogReader.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "format/CsvFormat.h"
#include "envelope/Envelope.h"
#include "logread/LogFile.h"
#include "logread/LogStreams.h"

namespace {

// A stream whose summary is known from how it is built. 1000 logged records from a
// timestamp 300 µs before the counter wraps; the time column steps by one except
// a jump of 11 at record 500 (time 510), one of 6 at 800 (815) and a repeat at 900
// (914). A/D 0 ramps up
// by 60 counts a record and A/D 1 down by 3 from full scale. The encoder steps
// forward on records 1 to 599, A and B change together on 600, and it steps back
// from 601 on. D3 toggles every 100 records.
std::vector<TStreamRecord> KnownStream() {
  const std::uint32_t Trigger = 0x7FFFFFF - 300;
  std::vector<TStreamRecord> Out{{0, 0, Gray[0], Trigger - 1}};
  std::uint32_t Time = Trigger, Phase = 0;
  for (std::uint32_t K = 0; K < 1000; ++K) {
    if (K == 500) Time += 10;
    if (K == 800) Time += 5;
    if (K == 900) Time -= 1;
    if (K >= 1 && K < 600) Phase = (Phase + 1) % 4;
    if (K == 600) Phase = (Phase + 2) % 4;
    if (K > 600) Phase = (Phase + 3) % 4;
    Out.push_back({static_cast<std::uint16_t>(60 * K), static_cast<std::uint16_t>(65535 - 3 * K),
                   Gray[Phase] | D2 | ((K / 100) % 2 ? D3 : 0), Time & 0x7FFFFFF});
    ++Time;
  }
  return Out;
}

struct TKnownLanes {
  double Min[LaneCount], Max[LaneCount], Mean[LaneCount];
};

// The lanes by their closed forms, and the digital means by counting the phases.
TKnownLanes KnownLanes() {
  TKnownLanes L{};
  L.Min[0] = 0;
  L.Max[0] = 999 * 60 / 65536.0;
  L.Mean[0] = 499.5 * 60 / 65536.0;
  L.Min[1] = (65535 - 3 * 999) / 65536.0;
  L.Max[1] = 65535 / 65536.0;
  L.Mean[1] = (65535 - 3 * 499.5) / 65536.0;
  L.Min[2] = 0;
  L.Max[2] = 599;
  L.Mean[2] = (599.0 * 600 / 2 + 599 + (200.0 + 598) * 399 / 2) / 1000;  // 0..599, 599, 598 down to 200
  std::uint32_t Phase = 0, Ones[2] = {};
  for (std::uint32_t K = 0; K < 1000; ++K) {
    if (K >= 1) Phase = (Phase + (K < 600 ? 1 : K == 600 ? 2 : 3)) % 4;
    Ones[0] += Gray[Phase] & 1;
    Ones[1] += Gray[Phase] >> 1;
  }
  for (int D = 0; D < 2; ++D) {
    L.Min[3 + D] = 0;
    L.Max[3 + D] = 1;
    L.Mean[3 + D] = Ones[D] / 1000.0;
  }
  L.Min[5] = L.Max[5] = L.Mean[5] = 1;  // D2 is high from the trigger on
  L.Min[6] = 0;
  L.Max[6] = 1;
  L.Mean[6] = 0.5;
  return L;
}

void ExpectKnownCounts(const TLogSummary& S) {
  EXPECT_EQ(1000u, S.Records);
  EXPECT_EQ(0u, S.FirstUs);
  EXPECT_EQ(1013u, S.LastUs);  // 999 + 10 + 5 - 1
  EXPECT_EQ(3u, S.Gaps);
  EXPECT_EQ(11, S.LargestGapUs);
  EXPECT_EQ(1u, S.Simultaneous);
}

TEST(ReadLog, SummaryOfAKnownStream) {
  TTempDir Dir;
  TEnvelope Live;
  ReplayLog(Dir / "log.csv", KnownStream(), &Live);
  const TReadLogResult Result = ReadLog(Dir / "log.csv");
  EXPECT_FALSE(Result.Cancelled);
  EXPECT_EQ(std::filesystem::file_size(Dir / "log.csv"), Result.Bytes);
  const TKnownLanes Expected = KnownLanes();
  ExpectKnownCounts(Result.Summary);
  for (std::size_t L = 0; L < LaneCount; ++L) {
    SCOPED_TRACE(std::string(LaneNames[L]));
    // Volts come back from 15 significant digits.
    EXPECT_NEAR(Expected.Min[L], Result.Summary.Lanes[L].Min, 1e-15);
    EXPECT_NEAR(Expected.Max[L], Result.Summary.Lanes[L].Max, 1e-15);
    EXPECT_NEAR(Expected.Mean[L], Result.Summary.Lanes[L].Mean, 1e-12);
  }
  // The envelope fed during the burst tells the same, means aside.
  const TLogSummary LiveSummary = Live.Summary();
  ExpectKnownCounts(LiveSummary);
  for (std::size_t L = 0; L < LaneCount; ++L) {
    EXPECT_EQ(Expected.Min[L], LiveSummary.Lanes[L].Min) << LaneNames[L];
    EXPECT_EQ(Expected.Max[L], LiveSummary.Lanes[L].Max) << LaneNames[L];
  }
}

// Device timestamps that step back 500 µs, then jump 40 µs: the envelope fed during
// the burst and the log read back count one of each.
TEST(ReadLog, StepsBackOfTheDeviceTime) {
  TTempDir Dir;
  TEnvelope Live;
  ReplayLog(Dir / "log.csv", RandomStream(3000, 1000, 5, {{1000, 0u - 500}, {2000, 40}}), &Live);
  for (const TLogSummary& S : {ReadLog(Dir / "log.csv").Summary, Live.Summary()}) {
    EXPECT_EQ(3000u, S.Records);
    EXPECT_EQ(1u, S.Gaps);
    EXPECT_EQ(40, S.LargestGapUs);
    EXPECT_EQ(1u, S.StepsBack);
    EXPECT_EQ(500, S.LargestStepBackUs);
  }
}

TEST(ReadLog, FeedsTheEnvelopeItIsGiven) {
  TTempDir Dir;
  ReplayLog(Dir / "log.csv", KnownStream());
  TEnvelope Envelope;
  TReadLogOptions Options;
  Options.Envelope = &Envelope;
  ReadLog(Dir / "log.csv", Options);
  const TEnvelopeSnapshot S = Envelope.Snapshot();
  ExpectKnownCounts(S.Summary);
  ASSERT_EQ(0u, S.Shift);
  ASSERT_EQ(1014u, S.Buckets.size());
  EXPECT_TRUE(S.Buckets[505].Empty());    // inside the jump of 11
  EXPECT_EQ(2u, S.Buckets[914].Records);  // the repeated time
  EXPECT_EQ(1u, S.Buckets[610].Simultaneous);
  EXPECT_EQ(599, S.Buckets[609].QuadMax);
}

TEST(ReadLog, AHeaderOnlyLogHasNoRecords) {
  TTempDir Dir;
  ReplayLog(Dir / "log.csv", {{0, 0, 0, 10}, {0, 0, 0, 11}});  // D2 never changes
  ASSERT_EQ(std::string(CsvHeader), ReadFile(Dir / "log.csv"));
  const TReadLogResult Result = ReadLog(Dir / "log.csv");
  EXPECT_EQ(0u, Result.Summary.Records);
  EXPECT_EQ(0u, Result.Summary.Gaps);
  EXPECT_EQ(0u, Result.Summary.Simultaneous);
  EXPECT_EQ(sizeof CsvHeader - 1, Result.Bytes);
}

// A log still being written: the partial line is left for later.
TEST(ReadLog, StopsAtTheLastWholeLine) {
  TTempDir Dir;
  const std::string Text = ReplayLog(Dir / "log.csv", KnownStream());
  WriteFile(Dir / "log.csv", Text + "1015,0.5,0.2");
  const TReadLogResult Result = ReadLog(Dir / "log.csv");
  ExpectKnownCounts(Result.Summary);
  EXPECT_EQ(Text.size(), Result.Bytes);
}

TEST(ReadLog, ReportsProgressAndCanBeCancelled) {
  TTempDir Dir;
  const std::string Text = ReplayLog(Dir / "log.csv", RandomStream(200000, 0, 1, {}));  // ~11 MB
  std::vector<std::uint64_t> Reports;
  std::atomic<bool> Cancel{false};
  TReadLogOptions Options;
  Options.Progress = [&](std::uint64_t Read, std::uint64_t Total) {
    EXPECT_EQ(Text.size(), Total);
    Reports.push_back(Read);
  };
  Options.Cancel = &Cancel;
  EXPECT_EQ(200000u, ReadLog(Dir / "log.csv", Options).Summary.Records);
  ASSERT_GE(Reports.size(), 2u);
  EXPECT_TRUE(std::is_sorted(Reports.begin(), Reports.end()));
  EXPECT_EQ(Text.size(), Reports.back());

  Reports.clear();
  Options.Progress = [&](std::uint64_t Read, std::uint64_t) {
    Reports.push_back(Read);
    Cancel = true;
  };
  const TReadLogResult Result = ReadLog(Dir / "log.csv", Options);
  EXPECT_TRUE(Result.Cancelled);
  EXPECT_EQ(1u, Reports.size());
  EXPECT_LT(Result.Summary.Records, 200000u);
}

struct TBadCase {
  const char* Name;
  std::string Text;
  std::string Message;  // after "PATH: "
};

class NotALog : public testing::TestWithParam<TBadCase> {};

TEST_P(NotALog, OneErrorNamingTheFileAndTheLine) {
  TTempDir Dir;
  const std::string Path = Dir / "some file.csv";
  WriteFile(Path, GetParam().Text);
  try {
    ReadLog(Path);
    FAIL() << "no error";
  } catch (const ELogFormatError& E) {
    EXPECT_EQ(Path + ": " + GetParam().Message, E.what());
  }
}

const std::string Header = CsvHeader;
const std::string Good = "0,0.5,1.52587890625E-5,-3,1,0,1,0\r\n";
// Lines of the shape the tool writes, read in batches: a bad one among them is named
// by its number, the first of a batch and one deep inside too.
std::string UsualLines(int Count) {
  std::string Text;
  for (int K = 0; K < Count; ++K)
    Text += std::to_string(K) + ",-0.30517578125,0.999984741210938,-3,1,0,1,0" +
            (K % 7 ? "" : ",\"AB Simultaneous Change\"") + "\r\n";
  return Text;
}

INSTANTIATE_TEST_SUITE_P(
    Files, NotALog,
    testing::Values(
        TBadCase{"Empty", "", "line 1: not the header of a log"},
        TBadCase{"Text", "hello\r\nworld\r\n", "line 1: not the header of a log"},
        TBadCase{"Utf8Header", "\"\xC2\xB5s\",\"A/D 0\",\"A/D 1\",\"Quad\",\"D0\",\"D1\",\"D2\",\"D3\"\r\n",
                 "line 1: not the header of a log"},
        TBadCase{"SevenFields", Header + Good + "1,0.5,0.5,0,0,0,1\r\n", "line 3: expected a comma after D2"},
        TBadCase{"NoTime", Header + Good + Good + "x,0.5,0.5,0,0,0,1,0\r\n",
                 "line 4: expected the time in microseconds"},
        TBadCase{"NegativeTime", Header + "-1,0.5,0.5,0,0,0,1,0\r\n", "line 2: expected the time in microseconds"},
        TBadCase{"BadVolts", Header + "0,0.5,volts,0,0,0,1,0\r\n", "line 2: expected the volts of A/D 1"},
        TBadCase{"NotABit", Header + "0,0.5,0.5,0,0,2,1,0\r\n", "line 2: expected 0 or 1 for D1"},
        TBadCase{"FirstOfASecondBatch", Header + UsualLines(256) + "1,0.5,0.5,0,0,2,1,0\r\n" + UsualLines(100),
                 "line 258: expected 0 or 1 for D1"},
        TBadCase{"AmongManyUsualLines", Header + UsualLines(1000) + "1,0.5,0.2x5,0,0,0,1,0\r\n" + UsualLines(10),
                 "line 1002: expected a comma after A/D 1"},
        TBadCase{"LfOnly", Header + Good + "1,0.5,0.5,0,0,0,1,0\n", "line 3: expected CR LF after the last field"},
        TBadCase{"OtherNote", Header + "0,0.5,0.5,0,0,0,1,0,\"Note\"\r\n",
                 "line 2: expected CR LF after the last field"},
        TBadCase{"Semicolons", Header + "0;0.5;0.5;0;0;0;1;0\r\n", "line 2: expected a comma after the time"},
        TBadCase{"HugeTime", Header + Good + std::string(5000, '7') + "\r\n",
                 "line 3: expected the time in microseconds"},
        TBadCase{"LongLine", Header + Good + std::string(5 << 20, 'a') + "\r\n", "line 3: no line end"},
        // Old Mac line ends: the header's CR LF is right, then nothing ends a line.
        TBadCase{"CrOnly", Header + "0,0.5,0.5,0,0,0,1,0\r1,0.5,0.5,0,0,0,1,0\r",
                 "line 2: a line ends in CR without LF"},
        TBadCase{"CrOnlyAfterLines", Header + Good + Good + "2,0.5,0.5,0,0,0,1,0\r3,0.5,0.5,0,0,0,1,0\r",
                 "line 4: a line ends in CR without LF"},
        TBadCase{"GarbageTail", Header + Good + std::string(4097, 'x'), "line 3: no line end"},
        TBadCase{"ZerosTail", Header + Good + Good + std::string(1 << 20, '\0'), "line 4: no line end"}),
    [](const testing::TestParamInfo<TBadCase>& Info) { return std::string(Info.param.Name); });

TEST(ReadLog, AFileThatCannotBeOpenedSaysSo) {
  TTempDir Dir;
  EXPECT_THROW(ReadLog(Dir / "missing.csv"), EFOpenError);
  EXPECT_THROW(ReadLog(Dir.Path().string()), EFOpenError);  // a folder
}

// A partial last line, as a burst cut short leaves it, is no error: up to the
// longest line the tool writes, a CR LF cut in two included.
TEST(ReadLog, AShortPartialLastLineIsIgnored) {
  TTempDir Dir;
  const std::string Log = Header + Good;
  for (const std::string& Tail : {std::string("1,0.5,0.5,0,0,0,1,0\r"), std::string(4096, '7')}) {
    WriteFile(Dir / "log.csv", Log + Tail);
    const TReadLogResult Result = ReadLog(Dir / "log.csv");
    EXPECT_EQ(1u, Result.Summary.Records);
    EXPECT_EQ(Log.size(), Result.Bytes);
  }
}

TEST(ReadLog, OnlyRegularFilesAreReadAndNothingWaits) {
  TTempDir Dir;
  const std::string Fifo = Dir / "fifo.csv";
  ASSERT_EQ(::mkfifo(Fifo.c_str(), 0600), 0);
  for (const std::string& Path : {Fifo, std::string("/dev/null"), std::string("/dev/zero")}) {
    auto Reading = std::async(std::launch::async, [Path] { ReadLog(Path); });
    if (Reading.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
      // Let the reader go: a writer that opens the FIFO and leaves at once.
      const int Writer = ::open(Fifo.c_str(), O_WRONLY | O_NONBLOCK);
      if (Writer >= 0) ::close(Writer);
      FAIL() << Path << ": the reading waits";
    }
    try {
      Reading.get();
      ADD_FAILURE() << Path << ": read as a log";
    } catch (const EFOpenError& E) {
      EXPECT_EQ(std::string(E.what()), "Cannot open file " + Path + ": not a regular file");
    }
  }
}

// Values the tool never writes but a log may hold: the summary stays exact where it
// can and within the values' range always.
TEST(ReadLog, MeansOfExtremeAndManyEqualValues) {
  TTempDir Dir;
  struct Case {
    const char* Name;
    std::string Volts;  // every line's A/D 0 and A/D 1
    std::size_t Lines;
    double Mean;
  };
  const Case Cases[] = {
      {"largest doubles", "1.7976931348623157E308", 1000, 1.7976931348623157e308},
      {"beyond a float", "3.5E38", 1000, 3.5e38},
      {"a million tenths", "0.1", 1000000, 0.1},
      {"smallest normals", "2.2250738585072014E-308", 1000, 2.2250738585072014e-308},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    std::string Log = Header;
    for (std::size_t I = 0; I < C.Lines; ++I)
      Log += std::to_string(I) + "," + C.Volts + "," + C.Volts + ",0,0,0,1,0\r\n";
    WriteFile(Dir / "log.csv", Log);
    TEnvelope Envelope;
    TReadLogOptions Options;
    Options.Envelope = &Envelope;
    const TLogSummary Summary = ReadLog(Dir / "log.csv", Options).Summary;
    // The lanes are drawn from floats: beyond their range, at its edge.
    for (const TEnvelopeBucket& B : Envelope.Snapshot().Buckets) {
      if (!B.Empty()) {
        EXPECT_TRUE(std::isfinite(B.VoltsMin[0]) && std::isfinite(B.VoltsMax[1]));
      }
    }
    for (const TLane Lane : {TLane::ADC0, TLane::ADC1}) {
      const TLaneSummary& L = Summary.Lanes[static_cast<std::size_t>(Lane)];
      EXPECT_EQ(L.Min, C.Mean);
      EXPECT_EQ(L.Max, C.Mean);
      EXPECT_EQ(L.Mean, C.Mean);
    }
  }
}

// A plain sum of a million values drifts by far more than the one rounding allowed here.
TEST(ReadLog, TheMeanOfAMillionMixedValuesIsCorrectlyRounded) {
  TTempDir Dir;
  std::string Log = Header;
  for (std::size_t I = 0; I < 1000000; ++I) Log += std::to_string(I) + (I % 2 ? ",0.3" : ",0.1") + ",0,0,0,0,1,0\r\n";
  WriteFile(Dir / "log.csv", Log);
  const TLaneSummary L = ReadLog(Dir / "log.csv").Summary.Lanes[0];
  EXPECT_NEAR(L.Mean, (0.1 + 0.3) / 2, 3e-17);
  EXPECT_LE(L.Min, L.Mean);
  EXPECT_LE(L.Mean, L.Max);
}

// The first time is the first line's, whatever time it is.
TEST(ReadLog, TheLastPossibleTimeFirst) {
  TTempDir Dir;
  WriteFile(Dir / "log.csv", Header + "4294967295,0.5,0.5,0,0,0,1,0\r\n" + Good);
  const TLogSummary Summary = ReadLog(Dir / "log.csv").Summary;
  EXPECT_EQ(2u, Summary.Records);
  EXPECT_EQ(4294967295u, Summary.FirstUs);
  EXPECT_EQ(0u, Summary.LastUs);
}

}  // namespace
