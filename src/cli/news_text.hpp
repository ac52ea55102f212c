// The site's news as the window's news column tells it: the latest posts, each with its title,
// its date and author, its paragraphs (web addresses in full, so a terminal can open them) and
// its picture's address; then where all the news are.
#pragma once

#include <string>
#include <string_view>

#include "base/json.hpp"

namespace hm::cli {

// How many of the latest posts are shown, as in the window (words.json's news.shown).
std::size_t news_shown();

// `posts` is the news document; `site_origin` ("https://host") leads the pictures' paths.
std::string news_text(const Json& posts, std::string_view site_origin);

}  // namespace hm::cli
