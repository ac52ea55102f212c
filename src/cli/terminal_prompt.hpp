// Questions asked on the terminal: the folder "dialog" of pick_dir and the login password.
// The prompt goes to stderr and the answer comes from stdin, so stdout keeps only the result.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace hm::cli {

// Asks for a folder path; empty input or end of input cancels. A leading "~/" is the home
// folder. Called from a task thread by pick_dir.
std::optional<std::filesystem::path> ask_folder(const std::string& title);

// Reads the password without echo when stdin is a terminal, else one line of stdin; nullopt at
// end of input. Main thread, before any other thread exists.
std::optional<std::string> ask_password();

}  // namespace hm::cli
