#include "logread/SummaryJson.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <sstream>
#include <string>

#include "acquisition/CsvFormat.h"
#include "support/TempDir.h"

namespace {

struct TRun {
  int Status;
  std::string Out, Err;
};

TRun Summary(const std::string& Path) {
  std::ostringstream Out, Err;
  const int Status = PrintLogSummary(Path, Out, Err);
  return {Status, Out.str(), Err.str()};
}

TEST(SummaryJson, OneObjectWithEveryKey) {
  TTempDir Dir;
  WriteFile(Dir / "log.csv", std::string(CsvHeader) +
                                 "0,0.5,1.52587890625E-5,-1,1,0,1,0\r\n"
                                 "1,0.75,0.25,0,1,1,1,0,\"AB Simultaneous Change\"\r\n"
                                 "5,0.25,0.4999847412109375,4,0,1,1,1\r\n");
  const TRun Run = Summary(Dir / "log.csv");
  EXPECT_EQ(0, Run.Status);
  EXPECT_EQ("", Run.Err);
  EXPECT_EQ(
      "{\"records\":3,\"first_us\":0,\"last_us\":5,\"gaps\":1,\"largest_gap_us\":4,\"simultaneous\":1,"
      "\"lanes\":{"
      "\"A/D 0\":{\"min\":0.25,\"max\":0.75,\"mean\":0.5},"
      "\"A/D 1\":{\"min\":1.52587890625e-05,\"max\":0.4999847412109375,\"mean\":0.25},"
      "\"Quad\":{\"min\":-1,\"max\":4,\"mean\":1},"
      "\"D0\":{\"min\":0,\"max\":1,\"mean\":0.6666666666666666},"
      "\"D1\":{\"min\":0,\"max\":1,\"mean\":0.6666666666666666},"
      "\"D2\":{\"min\":1,\"max\":1,\"mean\":1},"
      "\"D3\":{\"min\":0,\"max\":1,\"mean\":0.3333333333333333}}}\n",
      Run.Out);
  // The log's µ stays out: plain ASCII is valid UTF-8.
  EXPECT_TRUE(std::all_of(Run.Out.begin(), Run.Out.end(), [](char C) { return C > 0; }));
}

TEST(SummaryJson, AHeaderOnlyLogHasNoLanes) {
  TTempDir Dir;
  WriteFile(Dir / "log.csv", CsvHeader);
  const TRun Run = Summary(Dir / "log.csv");
  EXPECT_EQ(0, Run.Status);
  EXPECT_EQ(
      "{\"records\":0,\"first_us\":null,\"last_us\":null,\"gaps\":0,\"largest_gap_us\":0,\"simultaneous\":0,"
      "\"lanes\":{}}\n",
      Run.Out);
}

// JSON has no infinities and no NaN: a value that does not exist is null.
TEST(SummaryJson, ValuesThatAreNotNumbersAreNull) {
  TLogSummary S;
  S.Records = 1;
  S.Lanes[0] = {1.5, 2.5, std::numeric_limits<double>::quiet_NaN()};
  S.Lanes[1] = {-std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(), 1e308};
  const std::string Json = SummaryJson(S);
  EXPECT_NE(Json.find("\"A/D 0\":{\"min\":1.5,\"max\":2.5,\"mean\":null}"), std::string::npos) << Json;
  EXPECT_NE(Json.find("\"A/D 1\":{\"min\":null,\"max\":null,\"mean\":1e+308}"), std::string::npos) << Json;
}

TEST(SummaryJson, ABadFileGivesOneLineOnStderr) {
  TTempDir Dir;
  WriteFile(Dir / "bad.csv", std::string(CsvHeader) + "0,0.5,0.5,0,0,0,1,0\r\nnot a line\r\n");
  const struct {
    std::string Path, Err;
  } Cases[] = {
      {Dir / "bad.csv", Dir / "bad.csv" + ": line 3: expected the time in microseconds\n"},
      {Dir / "missing.csv", "Cannot open file " + Dir / "missing.csv" + ": No such file or directory\n"},
  };
  for (const auto& Case : Cases) {
    const TRun Run = Summary(Case.Path);
    EXPECT_NE(0, Run.Status);
    EXPECT_EQ("", Run.Out);
    EXPECT_EQ(Case.Err, Run.Err);
  }
}

}  // namespace
