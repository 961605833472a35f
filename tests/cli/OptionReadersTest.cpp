// Every program reads "--opt value" and "--opt=value" alike, and names what it refuses.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/ExportCommand.h"
#include "cli/HelpOption.h"
#include "cli/RecordOptions.h"
#include "cli/ReplayOptions.h"
#include "cli/SummaryCommand.h"
#include "cli/UsageError.h"
#include "platform/Utf8Path.h"

namespace {

using TArguments = std::vector<std::string_view>;

// One row of the Record and Replay tables. The arguments are views of string literals, which live
// as long as the program, so the rows may hold them without owning any text.
struct TCase {
  TArguments Arguments;
  std::string Outcome;  // what was read, or the error
};

// Folds both ends of a read into one string, so that a table can mix accepted and refused
// arguments. Only EUsage is turned into text; an exception of another type escapes and fails the
// test. The quotes round the raw file make an empty path visible.
std::string RecordOutcome(const TArguments& Arguments) {
  try {
    const TRecordOptions O = ReadRecordOptions(Arguments);
    return "duration " + std::to_string(O.DurationMicros) + " raw '" + Utf8FromPath(O.RawFile) + "'";
  } catch (const EUsage& E) {
    return E.Message();
  }
}

// The same folding for a replay. Input and Output are printed in that order, so arguments taken
// the wrong way round would show.
std::string ReplayOutcome(const TArguments& Arguments) {
  try {
    const TReplayCommand C = ReadReplayCommand(Arguments);
    return "duration " + std::to_string(C.Options.DurationMicros) + " chunk " + std::to_string(C.Options.ChunkBytes) +
           " " + C.Input + " " + C.Output;
  } catch (const EUsage& E) {
    return E.Message();
  }
}

TEST(OptionReaders, Record) {
  // Without --duration the result is 4000000 microseconds. An option that needs a value takes the
  // next argument whatever it looks like: after "--raw", the text "--duration=2" is a file name
  // and the duration keeps its default. Only the first "=" splits, so "--raw=a=b" names the file
  // "a=b".
  const TCase Cases[] = {
      {{"--duration=1"}, "duration 1000000 raw ''"},
      {{"--duration", "1"}, "duration 1000000 raw ''"},
      {{"--duration"}, "--duration needs a value"},
      {{"--duration="}, "--duration needs a number of seconds from 0.1 to 134, not ''"},
      {{"--output-dir="}, "--output-dir needs a name, not ''"},
      {{"--raw", "--duration=2"}, "duration 4000000 raw '--duration=2'"},
      {{"--raw=a=b"}, "duration 4000000 raw 'a=b'"},
      {{"--quiet=1"}, "unknown option '--quiet=1'"},
      {{"--speed", "3"}, "unknown option '--speed'"},
      {{"--duration=1", "--list"}, "--list takes no other option"},
  };
  for (const TCase& C : Cases) EXPECT_EQ(RecordOutcome(C.Arguments), C.Outcome) << testing::PrintToString(C.Arguments);
}

TEST(OptionReaders, Replay) {
  // A lone "-" counts as a file name, not as an option. Without --chunk the size is 1048576 bytes.
  // An option at the end with no value is refused even though both file names are there.
  const TCase Cases[] = {
      {{"--duration=1", "in", "out"}, "duration 1000000 chunk 1048576 in out"},
      {{"--duration", "1", "--chunk=64", "-", "-"}, "duration 1000000 chunk 64 - -"},
      {{"in", "out", "--duration"}, "--duration needs a value"},
      {{"--chunk=", "in", "out"}, "--chunk needs a whole number of bytes from 1 to 67108864, not ''"},
      {{"--speed=3", "in", "out"}, "unknown option --speed=3"},
      {{"in"}, "INPUT and OUTPUT are required"},
  };
  for (const TCase& C : Cases) EXPECT_EQ(ReplayOutcome(C.Arguments), C.Outcome) << testing::PrintToString(C.Arguments);
}

// No such log: status 1 shows the options were taken, 2 that they were refused.
TEST(OptionReaders, SummaryAndExport) {
  const struct {
    bool Export;
    TArguments Arguments;
    int Status;
    std::string ErrStart;
  } Cases[] = {
      {false, {"--from=0.5", "--to", "1", "no-such.csv"}, 1, "vantrel-view: Cannot open file"},
      {false, {"--from"}, 2, "vantrel-view: --from needs seconds\nusage: vantrel-view --summary"},
      {false, {"--to=", "a.csv"}, 2, "vantrel-view: --to expects seconds, such as 1.25, not \"\"\n"},
      {false, {"--frm=2", "a.csv"}, 2, "vantrel-view: unexpected argument \"--frm=2\"\n"},
      {true, {"no-such.csv", "out.csv", "--to=1"}, 1, "vantrel-view: "},
      {true, {"--from=x", "a.csv", "b.csv"}, 2, "vantrel-view: --from expects seconds, such as 1.25, not \"x\"\n"},
      {true, {"--compress=1", "a.csv", "b.csv"}, 2, "vantrel-view: unexpected argument \"--compress=1\"\n"},
  };
  // Only the start of the error text is compared, as the system's own words or a usage text can
  // follow it. A failed status prints the whole text.
  for (const auto& C : Cases) {
    std::ostringstream Out, Err;
    const int Status = C.Export ? RunExportCommand(C.Arguments, Err) : RunSummary(C.Arguments, Out, Err);
    EXPECT_EQ(Status, C.Status) << testing::PrintToString(C.Arguments) << Err.str();
    EXPECT_TRUE(Err.str().starts_with(C.ErrStart)) << Err.str();
  }
}

TEST(OptionReaders, HelpAnswersBothSpellings) {
  for (const char* Option : {"-h", "--help"}) {
    // The parameter has the type of main's argv, hence the casts; writing through these pointers
    // would be undefined. The array has no null pointer at its end, so the count of 2 is its only
    // bound.
    char* Argv[] = {const_cast<char*>("vantrel-replay"), const_cast<char*>(Option)};
    // GoogleTest allows one capture of stdout at a time, so each pass must fetch its text before
    // the next begins.
    testing::internal::CaptureStdout();
    EXPECT_EQ(AnswerHelpOrVersion(2, Argv, "vantrel-replay", "usage: u", "help\n"), 0) << Option;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "usage: u\nhelp\n") << Option;
  }
  char* Other[] = {const_cast<char*>("vantrel-replay"), const_cast<char*>("-x")};
  EXPECT_EQ(AnswerHelpOrVersion(2, Other, "vantrel-replay", "usage: u", "help\n"), std::nullopt);
}

}  // namespace
