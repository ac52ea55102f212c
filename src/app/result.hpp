// Errors as values: every fallible operation returns Result<T>, whose error is the player's text.
// The three machine markers that the page and the download operations recognise live here too.
#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace hm {

template <typename T>
using Result = std::expected<T, std::string>;

// Result<void> helpers: `return ok();` and `return fail("…");`
inline Result<void> ok() {
  return {};
}
inline std::unexpected<std::string> fail(std::string text) {
  return std::unexpected<std::string>(std::move(text));
}

// "AUTH:" opens a text when the site rejected the session token.
inline constexpr std::string_view kAuthMarker = "AUTH:";
// A run stopped on the player's request fails with exactly this text.
inline constexpr std::string_view kPaused = "PAUSED";
// "HASH:" opens a text when a downloaded file failed its digest.
inline constexpr std::string_view kHashMarker = "HASH:";

inline bool is_auth_error(std::string_view text) {
  return text.starts_with(kAuthMarker);
}
inline bool is_paused(std::string_view text) {
  return text == kPaused;
}
inline bool is_hash_error(std::string_view text) {
  return text.starts_with(kHashMarker);
}

}  // namespace hm
