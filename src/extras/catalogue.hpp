// The catalogue as the launcher offers it: fetched afresh by every caller (no caching), filtered
// by the safety rules and the client's locale folders. Any thread; each call builds its own client.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "core/context.hpp"
#include "extras/extra.hpp"

namespace hm {

// Where the site serves it.
inline constexpr std::string_view kCataloguePath = "/client/_extras/extras.json";

// The longest catalogue read. A file record takes some 150 bytes, or 300 with a raw-file host
// address, and a large add-on (a whole interface, a quest database) brings a thousand files or
// more: a realm offering a dozen of those publishes 3 to 4 MB. 8 MiB leaves room for twice that
// and still keeps a hostile reply from taking the process's memory.
inline constexpr std::size_t kMaxCatalogueBytes = 8 << 20;

// The accepted improvements in catalogue order. 404 is an empty catalogue; 401 the "AUTH:"
// sentence; other failures the site sentences, or «Неверный ответ сервера: …» for a file that
// does not read (or is longer than kMaxCatalogueBytes). Improvements that do not read, that the
// filters refuse, or whose id an earlier accepted one has, are dropped without a word.
Result<std::vector<Extra>> fetch_catalogue(const Context& context, std::string_view token,
                                           const std::filesystem::path& client_dir);

// The improvement of that id in the catalogue, or none.
const Extra* find_extra(const std::vector<Extra>& catalogue, std::string_view id);

}  // namespace hm
