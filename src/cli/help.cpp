// --help: each command of the table with its arguments and its one-line summary.
#include "cli/help.hpp"

#include <algorithm>
#include <string>

#include "cli/cli_args.hpp"
#include "commands/commands.hpp"

namespace hm::cli {

namespace {

// The column where summaries begin, counted from the start of the line and so including the
// two-space indent.
constexpr std::size_t kSignatureWidth = 36;

std::string signature(const CommandSpec& command) {
  std::string text(command.name);
  for (const auto& arg : command.args) {
    // Secrets are left out because parse_cli_args refuses them as name=value; secret_note
    // describes them after the summary instead.
    if (is_secret_arg(arg.name)) {
      continue;
    }
    text += ' ';
    text += arg.name;
    // Every type other than text is presented as a boolean, so a new kind of ArgType needs its own
    // wording here.
    text += arg.type == ArgType::kString ? "=TEXT" : "=true|false";
  }
  return text;
}

std::string secret_note(const CommandSpec& command) {
  // Stays empty for a command without secrets, which lets help_text append the result
  // unconditionally.
  std::string note;
  for (const auto& arg : command.args) {
    if (is_secret_arg(arg.name)) {
      note += "; the ";
      note += arg.name;
      note += " is asked on the terminal, or read as one line from stdin";
    }
  }
  return note;
}

}  // namespace

std::string usage_text() {
  return "usage: hollowmere-cli [--json] COMMAND [name=value ...]   (hollowmere-cli --help | "
         "--version)\n";
}

std::string help_text() {
  std::string text = usage_text();
  // The leading line break leaves a blank line after the usage line, which already ends with its
  // own.
  text +=
      "\nRuns one launcher command. On a terminal the result is told in words on stdout; into\n"
      "a pipe or a file, or with --json, it is printed as one line of JSON. An error prints\n"
      "its text on stderr and exits 1; a wrong call exits 2. Argument values that parse as\n"
      "JSON are JSON, others are text. Progress is drawn as one line on a terminal; --json\n"
      "prints every event as a JSON line on stdout instead. Ctrl-C asks a running download to\n"
      "pause; a second Ctrl-C quits at once.\n\ncommands:\n";
  for (const auto& command : command_table()) {
    // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on chained operator+.
    const std::size_t start = text.size();
    text += "  ";
    text += signature(command);
    // Pads to the summary column but adds at least one space. A 20-character signature fills 22
    // columns and is padded to 36; one of 40 characters fills 42 and gets a single space, pushing
    // its summary to the right.
    text.resize(std::max(text.size() + 1, start + kSignatureWidth), ' ');
    text += command.summary;
    text += secret_note(command);
    text += '\n';
  }
  return text;
}

}  // namespace hm::cli
