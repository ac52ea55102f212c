// UTF-8 checks and repair shared by every reader of outside text.
#pragma once

#include <string>
#include <string_view>

namespace hm {

bool is_valid_utf8(std::string_view text);
// Replaces each invalid sequence by U+FFFD, as the system's lossy conversions do.
std::string to_valid_utf8(std::string_view text);

}  // namespace hm
