// The manual pages and the help keep up with the programs: vantrel-view's page names
// every option of its usage and every key of its summary, and the recorder's help
// and the command-line guide's table every exit status its page gives.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <set>
#include <string>

#include "cli/ViewCommand.h"
#include "logread/SummaryJson.h"
#include "support/ExitStatus.h"
#include "support/TempDir.h"

namespace {

std::string SourceFile(const char* Name) { return ReadFile(std::string(VANTREL_SOURCE_DIR) + "/" + Name); }

// The words a page sets in bold: the arguments of .B, .BR, .RB and .BI lines, a
// quoted one whole.
std::set<std::string> BoldWords(const std::string& Page) {
  std::set<std::string> Words;
  static const std::regex Line(R"((?:^|\n)\.(?:B|BR|RB|BI) ([^\n]*))"), Word(R"x("([^"]*)"|([^ ,;()]+))x");
  for (auto L = std::sregex_iterator(Page.begin(), Page.end(), Line); L != std::sregex_iterator(); ++L) {
    const std::string Arguments = (*L)[1];
    for (auto W = std::sregex_iterator(Arguments.begin(), Arguments.end(), Word); W != std::sregex_iterator(); ++W)
      Words.insert((*W)[1].matched ? (*W)[1].str() : (*W)[2].str());
  }
  return Words;
}

TEST(ManualPage, TheViewsNamesEveryOptionAndEverySummaryKey) {
  const std::string Page = SourceFile("data/man/vantrel-view.1");
  const std::set<std::string> Bold = BoldWords(Page);
  const std::string Usage = ViewUsage;
  static const std::regex Option("--([a-z]+)");
  for (auto O = std::sregex_iterator(Usage.begin(), Usage.end(), Option); O != std::sregex_iterator(); ++O)
    EXPECT_TRUE(Bold.contains("\\-\\-" + (*O)[1].str())) << (*O)[0];
  // A summary with records has every key there is.
  TLogSummary Summary;
  Summary.Records = 2;
  const std::string Json = SummaryJson(Summary, TMeasurements());
  static const std::regex Key("\"([^\"]+)\":");
  std::size_t Keys = 0;
  for (auto K = std::sregex_iterator(Json.begin(), Json.end(), Key); K != std::sregex_iterator(); ++K, ++Keys)
    EXPECT_TRUE(Bold.contains((*K)[1].str())) << (*K)[1];
  EXPECT_GE(Keys, 9u + 7 * 3);
}

TEST(ManualPage, TheRecordersHelpAndReadmeGiveEveryExitStatus) {
  const std::string Page = SourceFile("data/man/vantrel-record.1");
  const std::string Readme = SourceFile("docs/command-line.md");
  FILE* Pipe = popen(("'" + std::string(VANTREL_RECORD) + "' --help").c_str(), "r");
  ASSERT_NE(Pipe, nullptr);
  std::string Help;
  char Buffer[4096];
  for (std::size_t N; (N = std::fread(Buffer, 1, sizeof Buffer, Pipe)) > 0;) Help.append(Buffer, N);
  ASSERT_EQ(ExitCodeOf(pclose(Pipe)), 0);
  const std::string Statuses = Help.substr(Help.find("Exit status:"));
  for (const char* Status : {"0", "1", "2", "3", "127", "130"}) {
    EXPECT_NE(Page.find(std::string(Status) + " "), std::string::npos) << Status;
    EXPECT_TRUE(std::regex_search(Statuses, std::regex(std::string("[ :\\n]") + Status + " [a-z]"))) << Status << Help;
    EXPECT_NE(Readme.find(std::string("| ") + Status + " | "), std::string::npos) << Status;
  }
}

}  // namespace
