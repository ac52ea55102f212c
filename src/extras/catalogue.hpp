// The catalogue as the launcher offers it: fetched afresh by every caller (no caching), filtered
// by the safety rules and the client's locale folders. Any thread; each call builds its own client.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "core/context.hpp"
#include "extras/extra.hpp"

namespace hm {

// Where the site serves it.
inline constexpr std::string_view kCataloguePath = "/client/_extras/extras.json";

// The accepted improvements in catalogue order. 404 is an empty catalogue; 401 the "AUTH:"
// sentence; other failures the site sentences, or «Неверный ответ сервера: …» for a file that
// does not read. Refused improvements are dropped without a word.
Result<std::vector<Extra>> fetch_catalogue(const Context& context, std::string_view token,
                                           const std::filesystem::path& client_dir);

// The improvement of that id in the catalogue, or none.
const Extra* find_extra(const std::vector<Extra>& catalogue, std::string_view id);

}  // namespace hm
