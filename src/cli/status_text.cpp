// The client block's words for the terminal.
#include "cli/status_text.hpp"

#include "cli/page_words.hpp"
#include "cli/printable.hpp"

namespace hm::cli {

namespace {

// Renders the status record as a small table of labelled rows. The account name is read first,
// because whether someone is logged in changes the advice in the download row. The record's flags
// are then reduced to one client state with its wording, and the rows are put together from that.
// Text taken from the record is escaped before it is printed.
constexpr std::string_view kUnderLabels = "            ";  // as wide as a padded label

// The client's state line, an optional line under it, and what `download` would do.
struct ClientWords {
  std::string state;
  // Empty when there is nothing to add; `status_text` then leaves the line out.
  std::string under;
  std::string download;
};

bool flag(const Json& status, std::string_view name) {
  return status.value(name, Json()) == Json(true);
}

// Decided in the window's order: the first case that matches wins.
ClientWords client_words(const Json& status, bool logged_in) {
  std::string download_without_session = "сначала войдите: hollowmere-cli login username=ЛОГИН";
  // Replaces the download advice with the login hint while nobody is logged in. The busy and
  // own-client cases bypass it, since download would do nothing there either way.
  auto or_login = [&](std::string what) {
    return logged_in ? std::move(what) : download_without_session;
  };
  // Comes first because other flags, such as `partial`, may be set at the same time, and the later
  // advice would be wrong during a running download.
  if (flag(status, "busy")) {
    return {"загружается", "", "ничего: загрузка уже идёт"};
  }
  // Tested before the plain `installed` case, as that flag gets a different state and advice in
  // this mode.
  if (flag(status, "own_client")) {
    std::string own_download = "ничего: в режиме «Свой клиент» лаунчер не меняет файлы игры";
    if (flag(status, "installed")) {
      return {"свой, 3.3.5a (12340)", "", own_download};
    }
    return {"не подходит", printable(text_of(status.value("client_note", Json()))), own_download};
  }
  if (flag(status, "installed")) {
    return {"скачан и проверен", "", or_login("проверит файлы и докачает изменённые")};
  }
  if (flag(status, "partial")) {
    // `bytes_of` gives 0 for a missing or malformed size. Without a usable total the pause line
    // drops its figures instead of showing "из 0,0 ГБ".
    std::uint64_t done = bytes_of(status.value("partial_done", Json()));
    std::uint64_t total = bytes_of(status.value("partial_total", Json()));
    std::string under = total > 0
                            ? "Пауза: скачано " + gigabytes(done) + " из " + gigabytes(total) +
                                  " ГБ. Загрузка продолжится с того же места."
                            : "Пауза. Загрузка продолжится с того же места.";
    return {"скачан не до конца", under, or_login("продолжит загрузку с того же места")};
  }
  if (flag(status, "foreign_client")) {
    return {"чужой клиент",
            "Здесь уже есть клиент. «Скачать» вернёт оригинальные файлы, и моды пропадут.",
            or_login("скачает клиент поверх этого, моды пропадут")};
  }
  return {"не скачан", "", or_login("скачает клиент")};
}

// A label and its value; the labels are padded so the values start in one column.
std::string row(std::string_view padded_label, std::string_view value) {
  // Labels arrive already padded to 12 characters. Padding by `size()` would misalign them, since
  // Cyrillic letters take two bytes each in UTF-8.
  std::string line(padded_label);
  line += value;
  line += '\n';
  return line;
}

}  // namespace

std::string status_text(const Json& status) {
  // Must precede every `value` call below, which would throw on a non-object.
  if (!status.is_object()) {
    return printable(text_of(status)) + '\n';
  }
  Json username = status.value("username", Json());
  // An empty name counts as logged out, just like a missing one.
  bool logged_in = username.is_string() && !username.get_ref<const std::string&>().empty();
  ClientWords client = client_words(status, logged_in);
  std::string text =
      "Hollowmere, лаунчер " + printable(text_of(status.value("version", Json()))) + '\n';
  text +=
      row("Аккаунт     ", logged_in ? printable(username.get<std::string>()) : "вход не выполнен");
  text += row("Папка       ", printable(text_of(status.value("install_dir", Json()))));
  text += row("Состояние   ", client.state);
  if (!client.under.empty()) {
    text += std::string(kUnderLabels) + client.under + '\n';
  }
  text += row("download    ", client.download);
  return text;
}

}  // namespace hm::cli
