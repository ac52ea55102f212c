// The player's wording of an operating-system error inside a Russian sentence: a short Russian
// cause, then the system's own text in parentheses for support, as in
// "на диске нет места (No space left on device)". The C library has Russian texts only where a
// Russian locale is installed, which a player's system may lack, so the common causes are worded
// here. Every system error a player can read goes through these; a port whose system gives
// localised texts itself (FormatMessage on Windows) feeds them in here too. Any thread.
#pragma once

#include <string>
#include <system_error>

namespace hm {

// From a std::filesystem or other std::error_code.
std::string system_error_text(const std::error_code& error);

// From an errno value (read errno right after the failed call: later calls may change it).
std::string errno_text(int error_number);

}  // namespace hm
