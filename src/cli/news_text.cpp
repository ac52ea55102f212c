// The news column's words for the terminal.
#include "cli/news_text.hpp"

#include <algorithm>
#include <vector>

#include "base/unicode.hpp"
#include "cli/page_words.hpp"
#include "cli/printable.hpp"

namespace hm::cli {

namespace {

constexpr std::string_view kIndent = "  ";

bool trimmed_away(char32_t c) {
  return is_white_space(c) || c == U'\uFEFF';
}

std::string_view trim(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size()) {
    auto c = decode_utf8(text, start);
    if (!c || !trimmed_away(c->value)) {
      break;
    }
    start += c->length;
  }
  std::size_t end = text.size();
  while (end > start) {
    std::size_t at = previous_code_point(text, end);
    auto c = decode_utf8(text, at);
    if (!c || !trimmed_away(c->value)) {
      break;
    }
    end = at;
  }
  return text.substr(start, end - start);
}

// The lines of `text`, broken at CR LF, LF or CR.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' || text[i] == '\r') {
      lines.push_back(text.substr(start, i - start));
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
        ++i;
      }
      start = i + 1;
    }
  }
  lines.push_back(text.substr(start));
  return lines;
}

bool blank(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

// The body's paragraphs, as the window splits them: at every run of two or more line breaks
// (lines of spaces and tabs between them count as empty), each trimmed, empty ones dropped. A
// single line break stays inside its paragraph.
std::vector<std::string> paragraphs(std::string_view body) {
  std::vector<std::string> found;
  std::string current;
  bool open = false;
  auto close = [&] {
    if (std::string_view text = trim(current); !text.empty()) {
      found.emplace_back(text);
    }
    current.clear();
    open = false;
  };
  std::vector<std::string_view> lines = lines_of(body);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // A blank line is a separator only between two line breaks, so never the first line.
    if (i > 0 && blank(lines[i]) && i + 1 < lines.size()) {
      close();
      continue;
    }
    if (open) {
      current += '\n';
    }
    current += lines[i];
    open = true;
  }
  close();
  return found;
}

void add_post(std::string& text, const Json& post, std::string_view site_origin) {
  auto member = [&post](std::string_view name) {
    return post.is_object() ? post.value(name, Json()) : Json();
  };
  Json at = member("at");
  text += printable(text_of(member("title"))) + '\n';
  text += date_time(at.is_string() ? at.get<std::string>() : "") + " · " +
          printable(text_of(member("author"))) + '\n';
  Json body = member("body");
  for (const auto& paragraph : paragraphs(body.is_null() ? "" : text_of(body))) {
    for (std::string_view line : lines_of(paragraph)) {
      text += kIndent;
      text += printable(line);
      text += '\n';
    }
  }
  Json image = member("image");
  if (image.is_string() && !image.get_ref<const std::string&>().empty()) {
    text += kIndent;
    text += "Картинка: " + printable(std::string(site_origin) + image.get<std::string>()) + '\n';
  }
}

}  // namespace

std::string news_text(const Json& posts, std::string_view site_origin) {
  std::string text;
  if (!posts.is_array() || posts.empty()) {
    text = "Пока тихо. Когда владелец мира что-нибудь объявит, это появится здесь.\n";
  } else {
    std::size_t shown = std::min(posts.size(), kNewsShown);
    for (std::size_t i = 0; i < shown; ++i) {
      if (i > 0) {
        text += '\n';
      }
      add_post(text, posts[i], site_origin);
    }
    text += '\n';
  }
  text += "Все новости на сайте: " + printable(std::string(site_origin) + "/#news") + '\n';
  return text;
}

}  // namespace hm::cli
