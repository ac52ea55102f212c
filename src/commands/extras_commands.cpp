// Command handlers of the improvements: the list and switching one on or off.
#include "commands/handlers.hpp"
#include "extras/extras_list.hpp"
#include "extras/switching.hpp"

namespace hm::handlers {

Result<Json> extras(Context& context, const Json& /*args*/) {
  return transform(list_extras(context), [](const std::vector<ExtraItem>& items) {
    Json list = Json::array();
    for (const auto& item : items) {
      list.push_back(to_json(item));
    }
    return list;
  });
}

Result<Json> set_extra(Context& context, const Json& args) {
  return transform(
      hm::set_extra(context, args.at("id").get<std::string>(), args.at("on").get<bool>()),
      [](const std::optional<std::string>& note) { return note ? Json(*note) : Json(nullptr); });
}

}  // namespace hm::handlers
