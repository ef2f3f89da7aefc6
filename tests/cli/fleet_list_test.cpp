/*
 * Checks how the text of a panel list is sorted into panels to visit, duplicates and invalid
 * lines, each with its line number. A bad line does not stop the parsing: the good ones after it
 * are still taken.
 */
#include "app/cli/fleet_list.h"

#include <gtest/gtest.h>

namespace zelvox::cli {
namespace {

TEST(FleetList, SkipsBlanksAndCommentsKeepsEachPanelOnceAndNamesBadLines) {
  const FleetList list = parseFleetList(
      "# night backup\n"
      "\n"
      "1b2c\n"
      "  host 10.0.0.7  \r\n"
      "HOST alarm-site.example\n"
      "\t# indented comment\n"
      "1B2C\n"
      "host 10.0.0.7\n"
      "1A2B\n"
      "12345\n"
      "host\n"
      "host bad/name\n"
      "1B2C 1234\n"
      "FFFF");
  struct Panel {
    int line;
    RouteKind kind;
    const char* id;
  };
  const Panel expected[] = {{3, RouteKind::Account, "1B2C"},
                            {4, RouteKind::Host, "10.0.0.7"},
                            {5, RouteKind::Host, "alarm-site.example"},
                            {14, RouteKind::Account, "FFFF"}};
  ASSERT_EQ(list.panels.size(), std::size(expected));
  for (std::size_t i = 0; i < list.panels.size(); ++i) {
    EXPECT_EQ(list.panels[i].lineNumber, expected[i].line) << i;
    EXPECT_EQ(list.panels[i].kind, expected[i].kind) << i;
    EXPECT_EQ(list.panels[i].id, expected[i].id) << i;
  }
  std::vector<int> duplicates;
  for (const auto& d : list.duplicates)
    duplicates.push_back(d.lineNumber);
  EXPECT_EQ(duplicates, (std::vector<int>{7, 8}));
  std::vector<int> invalid;
  for (const auto& n : list.invalid)
    invalid.push_back(n.lineNumber);
  EXPECT_EQ(invalid, (std::vector<int>{9, 10, 11, 12, 13}));
  EXPECT_NE(list.invalid[0].text.find("1A2B"), std::string::npos);
}

TEST(FleetList, AnEmptyListOrOneOfCommentsNamesNoPanel) {
  for (const char* text : {"", "\n\n", "# only\n#comments"}) {
    const FleetList list = parseFleetList(text);
    EXPECT_TRUE(list.panels.empty()) << text;
    EXPECT_TRUE(list.invalid.empty()) << text;
  }
}

}  // namespace
}  // namespace zelvox::cli
