// A complete demo realm folder, what `hollowmere-realm init` makes and the tests start from:
//   accounts.json            the account demo / demo (salted PBKDF2 record)
//   status.json, news.json   the documents of /api/status and /api/news
//   media/                   pictures of the news posts (/media/...)
//   client/                  the sample client; client/_extras/ the improvements catalogue and
//                            the site's improvement files (see demo_extras.hpp)
//   raw/                     the improvement files of the raw-file host
//   manifest.json            the published manifest of client/
//   download/launcher.json   the launcher update description (this build's version)
//   tls/                     made by the server on its first start
// One thread.
#pragma once

#include <cstdint>
#include <filesystem>

#include "base/result.hpp"

namespace hm::realm {

inline constexpr std::uint64_t kDefaultClientSize = 32ull << 20;

hm::Result<void> init_realm(const std::filesystem::path& dir,
                            std::uint64_t client_size_bytes = kDefaultClientSize);

}  // namespace hm::realm
