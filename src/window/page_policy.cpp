// The page's address rules, policy and MIME types.
#include "window/page_policy.hpp"

#include <array>
#include <utility>

namespace hm::window {

namespace {

// Decides by plain text comparison which addresses belong to the page and which packed file each
// one names. An origin must end in "/", because page_url appends the file name directly and
// packed_path cuts the origin off by length. Nothing is decoded or case-folded.
constexpr std::string_view kPageFile = "index.html";

// The page's scripts are ES modules, which WebKit runs only when served with a JavaScript type.
constexpr std::array<std::pair<std::string_view, std::string_view>, 8> kMimeTypes{{
    {".html", "text/html"},
    {".css", "text/css"},
    {".js", "text/javascript"},
    {".json", "application/json"},
    {".webp", "image/webp"},
    {".svg", "image/svg+xml"},
    {".png", "image/png"},
    {".woff2", "font/woff2"},
}};

}  // namespace

std::string page_policy(std::string_view site_origin) {
  return "default-src 'self'; style-src 'self'; script-src 'self'; img-src 'self' data: " +
         std::string(site_origin) + "; font-src 'self'";
}

std::string page_url(std::string_view origin) {
  return std::string(origin) + std::string(kPageFile);
}

std::optional<std::string> packed_path(std::string_view origin, std::string_view uri) {
  if (!uri.starts_with(origin)) {
    return std::nullopt;
  }
  std::string_view path = uri.substr(origin.size());
  if (auto fragment = path.find('#'); fragment != std::string_view::npos) {
    path = path.substr(0, fragment);
  }
  // An escape is refused, not decoded; otherwise "%2e%2e" would pass the segment check below as an
  // ordinary name.
  if (path.empty() || path.find('?') != std::string_view::npos ||
      path.find('%') != std::string_view::npos || path.find('\\') != std::string_view::npos) {
    return std::nullopt;
  }
  for (std::size_t start = 0;;) {
    const std::size_t slash = path.find('/', start);
    // For "art/logo.webp" the segments are "art" (start 0, slash 3) and "logo.webp" (start 4).
    // With no slash left the length is huge and substr clamps it to the end. A doubled or trailing
    // slash gives an empty segment, which is refused.
    const std::string_view segment = path.substr(start, slash - start);
    if (segment.empty() || segment == "." || segment == "..") {
      return std::nullopt;
    }
    if (slash == std::string_view::npos) {
      break;
    }
    start = slash + 1;
  }
  return "/page/" + std::string(path);
}

bool is_page_address(std::string_view origin, std::string_view uri) {
  if (auto fragment = uri.find('#'); fragment != std::string_view::npos) {
    uri = uri.substr(0, fragment);
  }
  // A query makes the texts differ, so "index.html?x" is not the page.
  return uri == page_url(origin);
}

std::string_view mime_type_for(std::string_view path) {
  for (const auto& [extension, type] : kMimeTypes) {
    if (path.ends_with(extension)) {
      return type;
    }
  }
  return "application/octet-stream";
}

}  // namespace hm::window
