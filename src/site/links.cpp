// Address checks of open_site and open_url, and the hand-over to the platform's browser opener.
#include "site/links.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>

#include "base/unicode.hpp"
#include "site/site_request.hpp"

namespace hm {

namespace {

// Decodes the code point at the front of `text` and removes its bytes; nullopt for an invalid
// sequence (which is then treated as unacceptable).
std::optional<char32_t> take_code_point(std::string_view& text) {
  const auto lead = static_cast<unsigned char>(text.front());
  std::size_t length = lead < 0x80           ? 1
                       : (lead >> 5) == 0x6  ? 2
                       : (lead >> 4) == 0xE  ? 3
                       : (lead >> 3) == 0x1E ? 4
                                             : 0;
  if (length == 0 || length > text.size()) {
    return std::nullopt;
  }
  char32_t code = length == 1 ? lead : lead & (0xFF >> (length + 1));
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[i]);
    if ((next & 0xC0) != 0x80) {
      return std::nullopt;
    }
    code = (code << 6) | (next & 0x3F);
  }
  text.remove_prefix(length);
  return code;
}

// The Unicode White_Space property.
bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

bool is_control(char32_t c) {
  return c < 32 || (c >= 127 && c <= 159);
}

// Every character passes `acceptable`; malformed UTF-8 never does.
template <typename Predicate>
bool all_characters(std::string_view text, Predicate acceptable) {
  while (!text.empty()) {
    auto code = take_code_point(text);
    if (!code || !acceptable(*code)) {
      return false;
    }
  }
  return true;
}

Result<void> start_browser(Context& context, const std::string& address) {
  if (auto started = context.platform.open_browser(address); !started) {
    return fail(prefixed("Не удалось открыть браузер: ", std::move(started).error()));
  }
  return ok();
}

}  // namespace

Result<void> open_site(Context& context, const std::string& path) {
  const bool acceptable =
      path.starts_with('/') && path.find("..") == std::string::npos &&
      all_characters(path, [](char32_t c) { return !is_white_space(c) && c != U'"'; });
  if (!acceptable) {
    return fail(ErrorCode::kRefused, "Неверная ссылка.");
  }
  return start_browser(context, site_url(context.realm, path));
}

Result<void> open_url(Context& context, const std::string& url) {
  constexpr std::string_view kScheme = "https://";
  if (!url.starts_with(kScheme)) {
    return fail(ErrorCode::kRefused, "Ссылка не открыта: нужен https.");
  }
  const std::string_view rest = std::string_view(url).substr(kScheme.size());
  const std::string_view host = rest.substr(0, rest.find_first_of("/?#"));
  const bool listed =
      std::ranges::find(context.realm.link_hosts, host) != context.realm.link_hosts.end();
  const bool acceptable = all_characters(
      url, [](char32_t c) { return !is_white_space(c) && !is_control(c) && c != U'"'; });
  if (!listed || !acceptable) {
    return fail(ErrorCode::kRefused, "Ссылки на " + to_valid_utf8(host) + " лаунчер не открывает.");
  }
  return start_browser(context, url);
}

}  // namespace hm
