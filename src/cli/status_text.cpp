// The client block's words for the terminal.
#include "cli/status_text.hpp"

#include "cli/format.hpp"
#include "cli/printable.hpp"
#include "cli/progress_line.hpp"
#include "cli/words.hpp"

namespace hm::cli {

namespace {

constexpr std::size_t kLabelWidth = 12;  // characters, so that the values start in one column

// A label padded to kLabelWidth characters, then its value.
std::string row(std::string_view label, std::string_view value) {
  std::string line(label);
  for (std::size_t shown = character_count(label); shown < kLabelWidth; ++shown) {
    line += ' ';
  }
  line += value;
  line += '\n';
  return line;
}

std::string under(std::string_view text) {
  return std::string(kLabelWidth, ' ') + std::string(text) + '\n';
}

}  // namespace

std::string status_text(const Json& status) {
  if (!status.is_object()) {
    return printable(text_of(status)) + '\n';
  }
  Json username = status.value("username", Json());
  bool logged_in = username.is_string() && !username.get_ref<const std::string&>().empty();
  // As the window draws it in this run of the launcher: no download tried yet, none known to be
  // outdated.
  const ClientView client = client_view(status);
  const std::string_view does =
      word({"client", "download", !logged_in && client.session ? "login" : client.download});

  std::string text = printable(fill(word({"client", "status"}),
                                    {{"version", text_of(status.value("version", Json()))}})) +
                     '\n';
  text += row(word({"client", "labels", "account"}),
              logged_in ? printable(username.get<std::string>()) : word({"client", "loggedOut"}));
  text += row(word({"client", "labels", "folder"}),
              printable(text_of(status.value("install_dir", Json()))));
  text += row(word({"client", "labels", "state"}), client.state);
  if (client.note && !client.note->empty()) {
    text += under(printable(*client.note));
  }
  if (client.meter == "resume") {
    text += under(paused_on_disk(status).line);
  }
  if (client.foreign) {
    text += under(word({"client", "foreign"}));
  }
  text += row(word({"client", "labels", "download"}), does);
  return text;
}

}  // namespace hm::cli
