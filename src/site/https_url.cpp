// The https address rules of RFC 3986 that the client needs: the parts of an absolute address, and
// a reference resolved against a base (section 5.2, dot segments removed).
#include "site/https_url.hpp"

#include <algorithm>
#include <charconv>

#include "base/ascii.hpp"

namespace hm {

namespace {

bool is_alpha(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// The length of the scheme at the start of `text` ("https" in "https://…"), or 0 when none.
std::size_t scheme_length(std::string_view text) {
  if (text.empty() || !is_alpha(text.front())) {
    return 0;
  }
  for (std::size_t i = 1; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ':') {
      return i;
    }
    if (!is_alpha(c) && !is_digit(c) && c != '+' && c != '-' && c != '.') {
      return 0;
    }
  }
  return 0;
}

bool is_host_character(char c) {
  return is_alpha(c) || is_digit(c) || c == '-' || c == '.' || c == '_';
}

bool is_ipv6_character(char c) {
  return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' || c == '.';
}

std::string lower_case(std::string_view text) {
  std::string lowered(text);
  std::ranges::transform(lowered, lowered.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return lowered;
}

std::string authority_of(const HttpsUrl& url) {
  const bool ipv6 = url.host.find(':') != std::string::npos;
  std::string authority;
  authority.append(ipv6 ? "[" : "").append(url.host).append(ipv6 ? "]" : "");
  if (url.port != 443) {
    authority.append(":").append(std::to_string(url.port));
  }
  return authority;
}

// Spaces, other control bytes and bytes outside ASCII as "%XX"; a server's Location may hold them
// raw, an address sent may not.
std::string percent_encode_unsafe(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte >= 0x7F) {
      encoded += '%';
      encoded += kHex[byte >> 4];
      encoded += kHex[byte & 0x0F];
    } else {
      encoded += c;
    }
  }
  return encoded;
}

// RFC 3986, 5.2.4.
std::string remove_dot_segments(std::string path) {
  std::string out;
  auto drop_last_segment = [&out] {
    const auto slash = out.rfind('/');
    out.erase(slash == std::string::npos ? 0 : slash);
  };
  while (!path.empty()) {
    if (path.starts_with("../")) {
      path.erase(0, 3);
    } else if (path.starts_with("./") || path.starts_with("/./")) {
      path.erase(0, 2);
    } else if (path == "/.") {
      path = "/";
    } else if (path.starts_with("/../")) {
      path.erase(0, 3);
      drop_last_segment();
    } else if (path == "/..") {
      path = "/";
      drop_last_segment();
    } else if (path == "." || path == "..") {
      path.clear();
    } else {
      const auto end = path.find('/', 1);
      out += path.substr(0, end);
      path.erase(0, end == std::string::npos ? path.size() : end);
    }
  }
  return out;
}

// A path with its query behind it: the dot segments go from the path only.
std::string normalised(std::string_view path_and_query) {
  const auto query = path_and_query.find('?');
  std::string path(path_and_query.substr(0, query));
  std::string rest(query == std::string_view::npos ? "" : path_and_query.substr(query));
  return remove_dot_segments(std::move(path)) + rest;
}

}  // namespace

std::expected<HttpsUrl, UrlProblem> parse_https_url(std::string_view text) {
  text = text.substr(0, text.find('#'));
  if (std::ranges::any_of(text, [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte >= 0x7F;
      })) {
    return std::unexpected(UrlProblem::kMalformed);
  }
  const std::size_t scheme = scheme_length(text);
  if (scheme == 0) {
    return std::unexpected(UrlProblem::kMalformed);
  }
  if (!equals_ignoring_ascii_case(text.substr(0, scheme), "https")) {
    return std::unexpected(UrlProblem::kNotHttps);
  }
  std::string_view rest = text.substr(scheme + 1);
  if (!rest.starts_with("//")) {
    return std::unexpected(UrlProblem::kMalformed);
  }
  rest.remove_prefix(2);
  const std::size_t authority_end = std::min(rest.find_first_of("/?"), rest.size());
  std::string_view authority = rest.substr(0, authority_end);
  const std::string_view path_and_query = rest.substr(authority_end);

  HttpsUrl url;
  std::string_view port;
  if (authority.starts_with('[')) {
    const auto close = authority.find(']');
    if (close == std::string_view::npos || close == 1 ||
        !std::ranges::all_of(authority.substr(1, close - 1), is_ipv6_character)) {
      return std::unexpected(UrlProblem::kMalformed);
    }
    url.host = lower_case(authority.substr(1, close - 1));
    authority.remove_prefix(close + 1);
    if (!authority.empty() && !authority.starts_with(':')) {
      return std::unexpected(UrlProblem::kMalformed);
    }
    port = authority.empty() ? authority : authority.substr(1);
  } else {
    const auto colon = authority.find(':');
    const std::string_view host = authority.substr(0, colon);
    if (host.empty() || !std::ranges::all_of(host, is_host_character)) {
      return std::unexpected(UrlProblem::kMalformed);
    }
    url.host = lower_case(host);
    port = colon == std::string_view::npos ? std::string_view() : authority.substr(colon + 1);
  }
  if (!port.empty()) {
    unsigned value = 0;
    const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
    if (error != std::errc() || end != port.data() + port.size() || value == 0 || value > 65535) {
      return std::unexpected(UrlProblem::kMalformed);
    }
    url.port = static_cast<std::uint16_t>(value);
  }
  url.path_and_query.append(path_and_query.starts_with('/') ? "" : "/").append(path_and_query);
  url.text.append("https://").append(authority_of(url)).append(url.path_and_query);
  return url;
}

std::string resolve_reference(const HttpsUrl& base, std::string_view reference) {
  std::string target = percent_encode_unsafe(reference.substr(0, reference.find('#')));
  if (scheme_length(target) > 0) {
    return target;
  }
  if (target.starts_with("//")) {
    return target.insert(0, "https:");
  }
  const std::string origin = std::string("https://").append(authority_of(base));
  if (target.empty()) {
    return base.text;
  }
  if (target.starts_with('/')) {
    return origin + normalised(target);
  }
  const std::string_view base_path =
      std::string_view(base.path_and_query).substr(0, base.path_and_query.find('?'));
  if (target.starts_with('?')) {
    return origin + std::string(base_path) + target;
  }
  const std::string_view folder = base_path.substr(0, base_path.rfind('/') + 1);
  return origin + normalised(std::string(folder) + target);
}

bool same_origin(const HttpsUrl& a, const HttpsUrl& b) {
  return a.host == b.host && a.port == b.port;
}

}  // namespace hm
