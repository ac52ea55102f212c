// Reads the update description strictly: every member the launcher uses must be there with its
// type; the others (notes, pub_date) are kept or ignored.
#include "update/description.hpp"

#include "base/json.hpp"
#include "update/base64.hpp"
#include "update/version.hpp"

namespace hm {

namespace {

// The fixed opening is what the player reads, and `why` adds the detail, either a fixed phrase or
// the text of a parser error.
Error unreadable(std::string_view why) {
  return {ErrorCode::kServer, "Не удалось прочитать описание обновления: " + std::string(why)};
}

}  // namespace

Result<std::optional<UpdateOffer>> read_update_description(std::string_view body,
                                                           std::string_view running,
                                                           std::string_view site_origin,
                                                           std::string_view platform) {
  auto json = parse_json_strict(body);
  if (!json) {
    return fail(unreadable(json.error().text));
  }
  if (!json->is_object()) {
    return fail(unreadable("ожидался объект JSON"));
  }
  auto version = member_string(*json, "version");
  if (!version) {
    return fail(unreadable(version.error().text));
  }
  auto order = compare_versions(*version, running);
  if (!order) {
    return forward(std::move(order));
  }
  if (*order != std::strong_ordering::greater) {
    return std::optional<UpdateOffer>();
  }
  auto platforms = json->find("platforms");
  if (platforms == json->end() || !platforms->is_object()) {
    return fail(unreadable("поле \"platforms\" отсутствует или не объект"));
  }
  auto ours = platforms->find(platform);
  if (ours == platforms->end()) {
    return std::optional<UpdateOffer>();
  }
  if (!ours->is_object()) {
    return fail(unreadable("запись платформы — не объект"));
  }
  auto url = member_string(*ours, "url");
  auto signature = member_string(*ours, "signature");
  auto notes = member_optional_string(*json, "notes");
  for (const auto* member : {&url, &signature}) {
    if (!*member) {
      return fail(unreadable(member->error().text));
    }
  }
  if (!notes) {
    return fail(unreadable(notes.error().text));
  }
  if (url->starts_with("/") && !url->starts_with("//")) {
    url->insert(0, site_origin);
  } else if (!url->starts_with("https://")) {
    return fail(unreadable("адрес пакета не https и не путь на сайте"));
  }
  auto minisig = base64_decode(*signature);
  if (!minisig) {
    return fail(unreadable("подпись не в Base64"));
  }
  return std::optional<UpdateOffer>(
      UpdateOffer{std::move(*version), notes->value_or(""), std::move(*url), std::move(*minisig)});
}

}  // namespace hm
