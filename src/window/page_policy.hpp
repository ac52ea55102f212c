// What the window lets the page be: its address under app://, the resource each address maps to,
// the content security policy and the MIME type of each packed file. Plain text rules, no GTK;
// any thread may call them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace hm::window {

inline constexpr std::string_view kPageScheme = "app";
// The one page the window shows; the bridge exists only inside it.
inline constexpr std::string_view kPageUrl = "app://hollowmere/index.html";

// "default-src 'self'; ... img-src 'self' data: <origin>; font-src 'self'"
std::string page_policy(std::string_view site_origin);

// The GResource path of the packed file an app:// address names ("/page/art/logo.webp"), or
// nullopt for another host, a query, or a path that climbs out of the page folder.
std::optional<std::string> packed_path(std::string_view uri);

// Whether a navigation to `uri` stays on the packed page (a fragment of it is allowed).
bool is_page_address(std::string_view uri);

// The Content-Type of a packed file, by its extension.
std::string_view mime_type_for(std::string_view path);

}  // namespace hm::window
