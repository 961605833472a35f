// The table of keys in docs/burst-view.md is the one the windows bind, row for row, as
// Help → Keyboard shortcuts shows it here.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/Shortcuts.h"
#include "support/TempDir.h"

namespace {

// The guide's words for where an input works, by TInputPlace.
constexpr const char* PlaceTexts[] = {"lanes", "burst view", "main window", "both windows"};

// The rows of the table that follows Header, as they stand.
std::vector<std::string> TableRows(const std::string& Text, const std::string& Header) {
  std::vector<std::string> Rows;
  std::istringstream Lines(Text.substr(Text.find(Header) + Header.size()));
  std::string Line;
  std::getline(Lines, Line);  // the rest of the header's line
  std::getline(Lines, Line);  // |---|
  while (std::getline(Lines, Line) && Line.starts_with("|")) Rows.push_back(Line);
  return Rows;
}

TEST(ShortcutsDoc, TheGuidesTableIsTheWindowsTable) {
  const std::string Doc = ReadFile(std::string(VANTREL_SOURCE_DIR) + "/docs/burst-view.md");
  const std::string Header = "| where | keys or mouse | what |";
  ASSERT_NE(Doc.find(Header), std::string::npos);
  std::vector<std::string> Expected;
  for (const TInput& Input : Inputs())
    Expected.push_back(std::string("| ") + PlaceTexts[static_cast<std::size_t>(Input.Place)] + " | " +
                       InputText(Input).toStdString() + " | " + Input.What + " |");
  std::string Table;
  for (const std::string& Row : Expected) Table += Row + "\n";
  EXPECT_EQ(TableRows(Doc, Header), Expected) << "the table as the windows have it:\n" << Table;
}

}  // namespace
