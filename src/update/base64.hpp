// Standard Base64 (with padding) as the update key and the signatures in the update description
// carry it. Pure functions, any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace hm {

// The decoded bytes, or nothing when `text` is not padded standard Base64.
std::optional<std::string> base64_decode(std::string_view text);

}  // namespace hm
