// ASCII-only text comparison: names the launcher and the dev realm compare without regard to
// case (CVar names, HTTP header names, account names). Letters outside ASCII are compared as
// bytes. Pure; any thread.
#pragma once

#include <string_view>

namespace hm {

// True when `a` and `b` differ at most in the case of ASCII letters.
bool equals_ignoring_ascii_case(std::string_view a, std::string_view b);

}  // namespace hm
