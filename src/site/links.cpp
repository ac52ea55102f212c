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

bool is_control(char32_t c) {
  return c < 32 || (c >= 127 && c <= 159);
}

// Every character passes `acceptable`; malformed UTF-8 never does.
template <typename Predicate>
bool all_characters(std::string_view text, Predicate acceptable) {
  // Empty text passes, so both callers also demand a fixed prefix.
  for (std::size_t i = 0; i < text.size();) {
    auto code = decode_utf8(text, i);
    if (!code || !acceptable(code->value)) {
      return false;
    }
    i += code->length;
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
  // The leading slash is required because site_url joins origin and path with nothing between: a
  // path of ".x" would lengthen the host name instead. Two dots in a row are refused anywhere,
  // even in "/a..b".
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
  // The host ends at the first slash, question mark or hash, or at the end of the text. A port or
  // user part stays in it, so "name:8443/x" gives "name:8443", which matches only a list entry
  // spelled exactly so.
  const std::string_view host = rest.substr(0, rest.find_first_of("/?#"));
  const bool listed =
      std::ranges::find(context.realm.link_hosts, host) != context.realm.link_hosts.end();
  const bool acceptable = all_characters(
      url, [](char32_t c) { return !is_white_space(c) && !is_control(c) && c != U'"'; });
  if (!listed || !acceptable) {
    // The refused host comes from the caller and may hold malformed UTF-8, so it is made valid
    // before it enters the message.
    return fail(ErrorCode::kRefused, "Ссылки на " + to_valid_utf8(host) + " лаунчер не открывает.");
  }
  return start_browser(context, url);
}

}  // namespace hm
