// Terminal prompts, on the console's line reading and echo switch (cli/console.hpp).
#include "cli/terminal_prompt.hpp"

#include <iostream>

#include "base/path_text.hpp"
#include "cli/console.hpp"

namespace hm::cli {

std::optional<std::filesystem::path> ask_folder(const std::string& title) {
  std::cerr << title << ": " << std::flush;
  auto line = read_stdin_line();
  if (!stdin_is_terminal()) {
    std::cerr << '\n';  // the answer was not echoed: end the prompt's line
  }
  if (!line || line->empty()) {
    return std::nullopt;
  }
  if (line->starts_with("~/")) {
    if (const auto home = home_folder()) {
      return *home / path_from_utf8(line->substr(2));
    }
  }
  return path_from_utf8(*line);
}

std::optional<std::string> ask_password() {
  if (!stdin_is_terminal()) {
    return read_stdin_line();
  }
  std::cerr << "Password: " << std::flush;
  std::optional<std::string> password;
  {
    EchoOff echo_off;
    password = read_stdin_line();
  }
  std::cerr << '\n';
  return password;
}

}  // namespace hm::cli
