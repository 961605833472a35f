// Whether a log's time steps back, told from its lines, whole or in parts, or from
// its summary.
#include "logread/TimeOrder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "format/CsvFormat.h"
#include "logread/LogFile.h"
#include "envelope/LogSummary.h"
#include "support/TempDir.h"

namespace {

std::string Lines(const std::vector<std::string>& Times) {
  std::string Text(CsvHeader);
  for (const std::string& T : Times) Text += T + ",0.5,0.25,0,0,0,1,0\r\n";
  return Text;
}

// Rising over several of the look's reads, lines cut by their ends.
std::string LongRise(std::uint32_t Count) {
  std::string Text(CsvHeader);
  for (std::uint32_t T = 0; T < Count; ++T) Text += std::to_string(T) + ",0.5,0.25,0,0,0,1,0\r\n";
  return Text;
}

TEST(TimeOrder, ReadFromEveryLine) {
  const struct {
    const char* Name;
    std::string Text;
    TTimeOrder Order;
  } Cases[] = {
      {"no line", std::string(CsvHeader), TTimeOrder::Monotonic},
      {"rising, gaps and a repeated time", Lines({"0", "1", "5", "5", "6"}), TTimeOrder::Monotonic},
      {"a step back", Lines({"0", "1", "5", "4", "6"}), TTimeOrder::StepsBack},
      {"a step back on the last line", Lines({"0", "1", "2", "0"}), TTimeOrder::StepsBack},
      {"a step back far down", LongRise(40000) + Lines({"39998"}).substr(sizeof CsvHeader - 1), TTimeOrder::StepsBack},
      {"far down without one", LongRise(40000), TTimeOrder::Monotonic},
      // What follows a line without a time is left to the reading, which reports it.
      {"a bad line before the step", Lines({"0", "1", "x", "0"}), TTimeOrder::Monotonic},
      {"a partial last line", Lines({"0", "1"}) + "0,0.5", TTimeOrder::Monotonic},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TTempDir Dir;
    WriteFile(Dir / "log.csv", C.Text);
    const TLogFile File(Dir / "log.csv");
    EXPECT_EQ(LookAtTimes(File, File.DataOffset(), File.End()).Order(), C.Order);
    if (C.Text.size() > 1000) continue;
    // Looked at in two parts cut at any line, and a part a line: joined, the same.
    TTimeLook Lines = LookAtTimes(File, File.DataOffset(), File.DataOffset());
    for (std::uint64_t Cut = File.DataOffset(); Cut < File.End(); Cut = C.Text.find('\n', Cut) + 1) {
      TTimeLook Two = LookAtTimes(File, File.DataOffset(), Cut);
      Two.Append(LookAtTimes(File, Cut, File.End()));
      EXPECT_EQ(Two.Order(), C.Order) << "cut at " << Cut;
      Lines.Append(LookAtTimes(File, Cut, C.Text.find('\n', Cut) + 1));
    }
    EXPECT_EQ(Lines.Order(), C.Order);
  }
  TLogSummary Summary;
  EXPECT_EQ(TimeOrderOf(Summary), TTimeOrder::Monotonic);
  Summary.StepsBack = 1;
  EXPECT_EQ(TimeOrderOf(Summary), TTimeOrder::StepsBack);
}

}  // namespace
