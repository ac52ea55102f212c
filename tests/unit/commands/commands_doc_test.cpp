// docs/commands.md must describe every command of the table, with its arguments and its kind,
// and nothing else, so the document cannot drift from the code.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "commands/commands.hpp"

namespace hm {
namespace {

// The text under each "## `name`" heading, by name.
std::map<std::string, std::string> command_sections(const std::string& document) {
  std::map<std::string, std::string> sections;
  std::istringstream lines(document);
  std::string line;
  // Points into the map. Adding further sections does not move std::map entries, so the pointer
  // stays valid.
  std::string* current = nullptr;
  while (std::getline(lines, line)) {
    if (line.starts_with("## `") && line.ends_with("`")) {
      // Drops the four opening characters and the closing back-quote: "## `play`" has 9
      // characters, so substr(4, 4) gives "play". A repeated heading would add to the section
      // already there.
      current = &sections[line.substr(4, line.size() - 5)];
    } else if (line.starts_with("#")) {
      // Any other heading closes the section, and the text below it is dropped until the next
      // command heading.
      current = nullptr;
    } else if (current != nullptr) {
      *current += line + "\n";
    }
  }
  return sections;
}

TEST(CommandsDocument, DescribesEveryCommandWithItsArgumentsAndKind) {
  std::ifstream file(std::string(HOLLOWMERE_SOURCE_DIR) + "/docs/commands.md");
  ASSERT_TRUE(file) << "docs/commands.md is missing";
  std::stringstream text;
  text << file.rdbuf();
  auto sections = command_sections(text.str());

  // Equal counts, together with the lookup of each table name below, leave no room for a section
  // that names no command.
  EXPECT_EQ(sections.size(), command_table().size());
  for (const auto& command : command_table()) {
    std::string name(command.name);
    // Must stop here on a missing name, because the [] below would insert an empty section.
    ASSERT_TRUE(sections.contains(name)) << name << " has no section";
    const std::string& section = sections[name];
    // The line break is part of the match, so a longer word after "sync" does not pass.
    std::string kind = command.kind == CommandKind::kSync ? "- Kind: sync\n" : "- Kind: async\n";
    EXPECT_NE(section.find(kind), std::string::npos) << name;
    if (command.args.empty()) {
      EXPECT_NE(section.find("- Arguments: none\n"), std::string::npos) << name;
    }
    for (const auto& arg : command.args) {
      std::string type = arg.type == ArgType::kString ? "string" : "boolean";
      // For a boolean argument named enabled this looks for "`enabled` (boolean)".
      std::string described = "`" + std::string(arg.name) + "` (" + type + ")";
      EXPECT_NE(section.find(described), std::string::npos) << name << ": " << described;
    }
  }
}

}  // namespace
}  // namespace hm
