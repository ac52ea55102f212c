// What the window lets the page be: its address under the origin the window serves it from, the
// packed file each address maps to, the content security policy and the MIME type of each packed
// file. Plain text rules, no web view; any thread may call them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace hm::window {

// The origins the packed page is served from (the path part always "/"): WebKit's window has a
// scheme of its own; WebView2 answers requests to an https host that no network has (the reserved
// .example domain), so the page is a secure context there too.
inline constexpr std::string_view kPageScheme = "app";
inline constexpr std::string_view kWebKitPageOrigin = "app://hollowmere/";
inline constexpr std::string_view kWebView2PageOrigin = "https://hollowmere.example/";

// The one page the window shows under `origin`; the bridge exists only inside it.
std::string page_url(std::string_view origin);

// "default-src 'self'; ... img-src 'self' data: <origin>; font-src 'self'"
std::string page_policy(std::string_view site_origin);

// The path of the packed file an address under `origin` names ("/page/art/logo.webp", as the
// window's bundle of page files keys it), or nullopt for another origin, a query, or a path that
// climbs out of the page folder.
std::optional<std::string> packed_path(std::string_view origin, std::string_view uri);

// Whether a navigation to `uri` stays on the packed page under `origin` (a fragment of it is
// allowed).
bool is_page_address(std::string_view origin, std::string_view uri);

// The Content-Type of a packed file, by its extension.
std::string_view mime_type_for(std::string_view path);

}  // namespace hm::window
