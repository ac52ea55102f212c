// The news column's words for the terminal.
#include "cli/news_text.hpp"

#include <algorithm>

#include "cli/format.hpp"
#include "cli/printable.hpp"
#include "cli/words.hpp"

namespace hm::cli {

namespace {

constexpr std::string_view kIndent = "  ";

// Each line of `text` (ended by CR LF, LF or CR) indented, made printable and ended.
void add_indented(std::string& text, std::string_view lines) {
  std::size_t start = 0;
  // Runs one step past the last character so that a final line without a line break is written
  // too. For "a\r\nb" the CR at 1 ends "a", the LF after it is skipped, and the end at 4 writes
  // "b". An empty text gives one line holding just the indent.
  for (std::size_t at = 0; at <= lines.size(); ++at) {
    if (at < lines.size() && lines[at] != '\n' && lines[at] != '\r') {
      continue;
    }
    text += kIndent;
    text += printable(lines.substr(start, at - start));
    text += '\n';
    if (at + 1 < lines.size() && lines[at] == '\r' && lines[at + 1] == '\n') {
      ++at;
    }
    start = at + 1;
  }
}

// A post that is not an object, or lacks a member, reads as null there: the title and author
// become empty and the date "—", so a malformed post still prints its two head lines.
void add_post(std::string& text, const Json& post, std::string_view site_origin) {
  auto member = [&post](std::string_view name) {
    return post.is_object() ? post.value(name, Json()) : Json();
  };
  text += printable(text_of(member("title"))) + '\n';
  text += printable(fill(word({"news", "meta"}), {{"date", date_time(member("at"))},
                                                  {"author", text_of(member("author"))}})) +
          '\n';
  for (const auto& paragraph : paragraphs(text_of(member("body")))) {
    add_indented(text, paragraph);
  }
  Json image = member("image");
  // The type is tested before get_ref, which throws on anything but a string. A null, missing or
  // empty image prints no line.
  if (image.is_string() && !image.get_ref<const std::string&>().empty()) {
    add_indented(text, fill(word({"news", "picture"}),
                            {{"url", std::string(site_origin) + image.get<std::string>()}}));
  }
}

}  // namespace

std::size_t news_shown() {
  const Json& shown = words({"news", "shown"});
  // Anything but an unsigned whole number counts as 0; news_text then prints no post, just the
  // closing address.
  return shown.is_number_unsigned() ? shown.get<std::size_t>() : 0;
}

std::string news_text(const Json& posts, std::string_view site_origin) {
  std::string text;
  if (!posts.is_array() || posts.empty()) {
    text = std::string(word({"news", "empty"})) + '\n';
  } else {
    // Posts are taken from the front in document order, so they are the latest only if the
    // document lists the newest first.
    std::size_t shown = std::min(posts.size(), news_shown());
    for (std::size_t i = 0; i < shown; ++i) {
      if (i > 0) {
        text += '\n';
      }
      add_post(text, posts[i], site_origin);
    }
    text += '\n';
  }
  text +=
      printable(fill(word({"news", "all"}), {{"url", std::string(site_origin) + "/#news"}})) + '\n';
  return text;
}

}  // namespace hm::cli
